/*
 * Turns xBase colour strings into text-mode attribute bytes and back: parse_attr reads one fg/bg
 * pair letter by letter, ColorSet::parse fills the five slots from a comma list over a base set,
 * and to_string writes an attribute as letters.
 */
#include "term/color.h"

#include <cctype>

namespace dz::term {
namespace {

// Colour letters add up their bits, so "gr" is brown and "bg" cyan; this
// also accepts the letters in either order ("rg", "gb").
int letter_bits(char c) {
  switch (c) {
    case 'b':
      return kBlue;
    case 'g':
      return kGreen;
    case 'r':
      return kRed;
    case 'w':
      return kLightGrey;
    case 'u':  // underline: blue on a colour screen
      return kBlue;
    default:
      return 0;  // n, x and anything unknown
  }
}

}  // namespace

Attr parse_attr(std::string_view pair) {
  int fg = 0, bg = 0;
  bool background_side = false;
  bool bright = false, blink = false, inverse = false;
  for (char raw : pair) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    if (c == '/') {
      background_side = true;
    } else if (c == '+') {
      bright = true;
    } else if (c == '*') {
      blink = true;
    } else if (c == 'i') {
      inverse = true;
    } else {
      (background_side ? bg : fg) |= letter_bits(c);
    }
  }
  // Inverse overrides any colour letters, but "+" and "*" still apply after it, so "i+" gives dark
  // grey on light grey.
  if (inverse) {
    fg = kBlack;
    bg = kLightGrey;
  }
  if (bright) fg |= 8;
  if (blink) bg |= 8;
  return make_attr(fg, bg);
}

ColorSet ColorSet::parse(std::string_view text) {
  return parse(text, ColorSet{});
}

ColorSet ColorSet::parse(std::string_view text, const ColorSet& base) {
  ColorSet out = base;
  std::size_t slot = 0;
  // Each comma part fills the next slot and parts past the fifth are ignored; ",w/r" keeps slot 0
  // and sets slot 1 to 0x47.
  while (slot < out.slots.size()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    bool blank = true;
    for (char c : part) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (!blank) out.slots[slot] = parse_attr(part);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    ++slot;
  }
  return out;
}

std::string to_string(Attr attr) {
  // The index is the three colour bits; bit 3 becomes "+" or "*", so 0x9E gives "gr+/b*".
  static constexpr const char* kLetters[8] = {"n", "b", "g", "bg", "r", "rb", "gr", "w"};
  std::string s = kLetters[foreground(attr) & 7];
  if (foreground(attr) & 8) s += '+';
  s += '/';
  s += kLetters[background(attr) & 7];
  if (background(attr) & 8) s += '*';
  return s;
}

}  // namespace dz::term
