/*
 * Checks that colour strings become attribute bytes, with the background in the high four bits and
 * the foreground in the low four. It also checks that a ColorSet parsed over a base keeps every
 * slot the text leaves empty, and that letters written back from a byte parse to that byte.
 */
#include "term/color.h"

#include <gtest/gtest.h>

namespace dz::term {
namespace {

// From the cases: w/b gives 0x17, + on the foreground adds 8 (W+/B, 0x1F), * does the same for the
// background (n/g*, 0xA0), and empty or unknown text gives 0x00.
TEST(ColorTest, PairsFollowTheAttributeByte) {
  struct Case {
    const char* text;
    Attr want;
  } cases[] = {
      {"w/b", 0x17},      {"W+/B", 0x1F}, {"N/W", 0x70},   {"gr+/r", 0x4E}, {"n/g", 0x20},
      {"n/g*", 0xA0},     {"+g/n", 0x0A}, {"n+/bg", 0x38}, {"bg+/b", 0x1B}, {"rb/gr", 0x65},
      {"i", 0x70},        {"I", 0x70},    {"bg", 0x03},    {"gr+", 0x0E},   {"/b", 0x10},
      {" w / n* ", 0x87}, {"", 0x00},     {"x", 0x00},     {"u/n", 0x01},   {"w+/n*", 0x8F},
      {"rg/gb", 0x36},    {"g?/q", 0x02},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_attr(c.text), c.want) << c.text;
}

// The base gives 0x07, 0x70, 0x07, 0x07, 0x71. "r/w" replaces only slot one, empty entries keep
// the base, and a sixth entry such as "w/w" is dropped.
TEST(ColorTest, ColorStringsFillTheirSlotsAndKeepTheRest) {
  const ColorSet base = ColorSet::parse("w/n,n/w,w/n,w/n,b/w");
  struct Case {
    const char* text;
    std::array<Attr, 5> want;
  } cases[] = {
      {"gr/n,n/gr,n,n", {0x06, 0x60, 0x00, 0x00, 0x71}},
      {"n/n*,w+/gr,n,n,n/n*", {0x80, 0x6F, 0x00, 0x00, 0x80}},
      {"w/b,n/bg,,,w/b", {0x17, 0x30, 0x07, 0x07, 0x17}},
      {"r/w", {0x74, 0x70, 0x07, 0x07, 0x71}},
      {",g+/gr", {0x07, 0x6A, 0x07, 0x07, 0x71}},
      {"gr+/n,n/g*,n,n,gr+/n*,w/w", {0x0E, 0xA0, 0x00, 0x00, 0x8E}},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorSet::parse(c.text, base).slots, c.want) << c.text;
}

TEST(ColorTest, AttributeWritesBackAsLetters) {
  for (Attr a : {Attr{0x07}, Attr{0x4E}, Attr{0xA0}, Attr{0x3F}})
    EXPECT_EQ(parse_attr(to_string(a)), a) << to_string(a);
}

}  // namespace
}  // namespace dz::term
