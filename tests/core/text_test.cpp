/*
 * Checks the code page 852 text helpers: the compile-time _cp literal, conversion to and from
 * UTF-8 and code page 1250, accented case mapping, and fixed-width padding and comparison.
 */
#include "core/cp852.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(Cp852Literal, ConvertsHungarianLettersAndGlyphsAtCompileTime) {
  constexpr std::string_view word = "Bérfőzető"_cp;
  // The static_assert proves the conversion runs at compile time and yields one byte per letter,
  // so nine letters give nine bytes.
  static_assert(word.size() == 9);
  EXPECT_EQ(word, std::string_view("B\x82rf\x8Bzet\x8B", 9));
  EXPECT_EQ(" 1  Bérfőzető ►"_cp.back(), '\x10');
  EXPECT_EQ("┌─┐"_cp, "\xDA\xC4\xBF");
}

TEST(Conversion, RoundTripsThroughUtf8AndCp1250) {
  const std::string text(" Árvíztűrő tükörfúrógép"_cp);
  EXPECT_EQ(cp852_to_utf8(text), " Árvíztűrő tükörfúrógép");
  EXPECT_EQ(utf8_to_cp852(cp852_to_utf8(text)), text);
  const std::string w1250 = convert(text, Encoding::kCp852, Encoding::kCp1250);
  EXPECT_EQ(convert(w1250, Encoding::kCp1250, Encoding::kCp852), text);
}

TEST(Conversion, UnmappableCharacterIsAnErrorUnlessLossy) {
  EXPECT_THROW(utf8_to_cp852("a€b"), ConversionError);
  EXPECT_EQ(utf8_to_cp852("a€b", true), "a?b");
}

TEST(Case, MapsAccentedLettersBothWays) {
  EXPECT_EQ(upper("álom űrő"_cp), "ÁLOM ŰRŐ"_cp);
  EXPECT_EQ(lower("ÁLOM ŰRŐ"_cp), "álom űrő"_cp);
}

TEST(Strings, PadTrimAndPrefixEquality) {
  EXPECT_EQ(pad_right("ab", 4), "ab  ");
  EXPECT_EQ(pad_right("abcdef", 4), "abcd");
  EXPECT_EQ(pad_left("7", 3), "  7");
  EXPECT_EQ(trim("  x y  "), "x y");
  // xbase_equals holds when the left text begins with the right, so an empty right side matches
  // anything and a longer right side never does.
  EXPECT_TRUE(xbase_equals("OK   ", "OK"));
  EXPECT_TRUE(xbase_equals("anything", ""));
  EXPECT_FALSE(xbase_equals("OK", "OK   "));
}

}  // namespace
}  // namespace dz
