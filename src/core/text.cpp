/*
 * Names the three encodings and changes case, trims and pads text held as code page 852 bytes.
 * Case changes work byte by byte: ASCII letters shift by 32, and the other CP852 letters go
 * through one table of upper/lower pairs, searched in either direction, while any byte not in it
 * is kept. Trimming removes only spaces and returns views into the caller's text, which must
 * outlive them. The padding functions both cut and fill, so each result has exactly the asked
 * width.
 */
#include "core/text.h"

#include <utility>

#include "core/encoding_name.h"

namespace dz {

const char* encoding_name(Encoding e) {
  switch (e) {
    case Encoding::kCp852:
      return "CP852";
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kCp1250:
      return "CP1250";
  }
  // Reached only for a value outside the enumerators, which falls back to UTF-8.
  return "UTF-8";
}

namespace {

// Pairs of (upper, lower) code page 852 letters outside ASCII.
constexpr std::pair<unsigned char, unsigned char> kCasePairs[] = {
    {0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0xB6, 0x83}, {0x8E, 0x84}, {0xDE, 0x85},
    {0x8F, 0x86}, {0x9D, 0x88}, {0xD3, 0x89}, {0x8A, 0x8B}, {0xD7, 0x8C}, {0x8D, 0xAB},
    {0x91, 0x92}, {0xE2, 0x93}, {0x99, 0x94}, {0x95, 0x96}, {0x97, 0x98}, {0x9B, 0x9C},
    {0xAC, 0x9F}, {0xB5, 0xA0}, {0xD6, 0xA1}, {0xE0, 0xA2}, {0xE9, 0xA3}, {0xA4, 0xA5},
    {0xA6, 0xA7}, {0xA8, 0xA9}, {0xB8, 0xAD}, {0xBD, 0xBE}, {0xC6, 0xC7}, {0xD1, 0xD0},
    {0xD2, 0xD4}, {0xD5, 0xE5}, {0xB7, 0xD8}, {0xDD, 0xEE}, {0xE3, 0xE4}, {0xE6, 0xE7},
    {0xE8, 0xEA}, {0xED, 0xEC}, {0xEB, 0xFB}, {0xFC, 0xFD}};

}  // namespace

char upper_cp852(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // A linear search of the 40 pairs; a byte without a pair, like a digit or a symbol, comes back
  // as it was.
  for (const auto& [up, low] : kCasePairs)
    if (b == low) return static_cast<char>(up);
  return c;
}

char lower_cp852(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  for (const auto& [up, low] : kCasePairs)
    if (b == up) return static_cast<char>(low);
  return c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_cp852(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_cp852(c);
  return out;
}

std::string_view trim_right(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  // All-space or empty text gives an empty view; tabs count as text.
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trim_left(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view trim(std::string_view text) {
  return trim_left(trim_right(text));
}

std::string pad_right(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string pad_center(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  const std::size_t left = (width - text.size()) / 2;
  // An odd surplus puts the extra space on the right: "ab" in 7 gives two spaces, ab, three
  // spaces.
  return std::string(left, ' ') + std::string(text) + std::string(width - text.size() - left, ' ');
}

}  // namespace dz
