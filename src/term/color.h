// Colour attributes and xBase colour strings.
//
// A cell's colour is the text-mode attribute byte: the low nibble is the
// foreground, the high nibble the background, each 0..15 in the PC order
// (black, blue, green, cyan, red, magenta, brown, light grey, then the bright
// ones). Blinking is off for the whole program, so bit 7 is a bright
// background.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dz::term {

using Attr = std::uint8_t;

enum PcColor : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kBrightBlue = 9,
  kBrightGreen = 10,
  kBrightCyan = 11,
  kBrightRed = 12,
  kBrightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr Attr make_attr(int fg, int bg) {
  return static_cast<Attr>((fg & 15) | ((bg & 15) << 4));
}
constexpr int foreground(Attr a) {
  return a & 15;
}
constexpr int background(Attr a) {
  return (a >> 4) & 15;
}

// Light grey on black: the attribute of a fresh screen and of box shadows.
inline constexpr Attr kDefaultAttr = 0x07;

// The five slots of a colour string.
enum class Slot : int {
  kStandard = 0,    // normal text
  kEnhanced = 1,    // selected: menu highlight, active input field
  kBorder = 2,      // screen border
  kBackground = 3,  // background
  kUnselected = 4,  // input fields without the cursor
};

// A parsed colour string. Parse once (at start-up or where the string is
// built) and keep the value; `SETCOLOR` with a string is `ColorSet::parse`
// applied over the current set.
struct ColorSet {
  std::array<Attr, 5> slots{kDefaultAttr, 0x70, kDefaultAttr, kDefaultAttr, 0x70};

  Attr operator[](Slot s) const { return slots[static_cast<int>(s)]; }
  Attr standard() const { return slots[0]; }
  Attr enhanced() const { return slots[1]; }
  Attr unselected() const { return slots[4]; }
  bool operator==(const ColorSet&) const = default;

  // Parses "fg/bg,fg/bg,..." over `base`: a slot left empty or missing keeps
  // the base's value, as SETCOLOR does. Letters n b g bg r rb gr w (u
  // underline shown as blue, x blank as black) combine; "+" anywhere in a slot
  // brightens the foreground, "*" the background; "i" is inverse (black on
  // light grey). Case and blanks do not matter; unknown characters are
  // skipped rather than rejected, so a bad string never stops the program.
  static ColorSet parse(std::string_view text, const ColorSet& base);
  static ColorSet parse(std::string_view text);
};

// One "fg/bg" pair ("w+/b", "n/g*", "gr+/r", "i"); an empty text is black on black.
Attr parse_attr(std::string_view pair);

// "fg/bg" letters for an attribute ("gr+/n*"), for messages and tests.
std::string to_string(Attr attr);

}  // namespace dz::term
