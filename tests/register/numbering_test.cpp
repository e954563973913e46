// The shapes of the document numbers and the next number of a series.
#include "register/numbering.h"

#include <gtest/gtest.h>

#include "core/cp852.h"

namespace dz::reg {
namespace {

TEST(Numbering, ShapeFromTheFirstNumber) {
  const struct {
    std::string_view first;
    int length, prefix;
    std::string_view mask;
  } cases[] = {
      {"A00001", 6, 1, "!99999"}, {"BF00001", 7, 2, "!!99999"},       {"1A0001", 6, 2, "!!9999"},
      {"000001", 6, 0, "999999"}, {"SZ000001    ", 8, 2, "!!999999"},
  };
  for (const auto& c : cases) {
    const NumberShape shape = number_shape(c.first);
    EXPECT_EQ(shape.length, c.length) << c.first;
    EXPECT_EQ(shape.prefix, c.prefix) << c.first;
    EXPECT_EQ(shape.mask, c.mask) << c.first;
  }
}

TEST(Numbering, NextAfterTheHighestNeverBelowTheRange) {
  const struct {
    std::string_view highest, first, next;
  } cases[] = {
      {"A00041", "A00001", "A00042"},
      {"", "A00001", "A00001"},        // an empty series starts the range
      {"1A0041", "1A0001", "1A0042"},  // the digit before the letter is kept
      {"A00005", "A00010", "A00010"},  // below the range: its first number
      {"BF00099    ", "BF00001", "BF00100"},
      {"99", "01", "100"},  // the digits widen past their width
  };
  for (const auto& c : cases)
    EXPECT_EQ(next_number(c.highest, c.first, number_shape(c.first)), c.next) << c.highest;
  EXPECT_TRUE(beyond_range("SZ000501", "SZ000500"));
  EXPECT_FALSE(beyond_range("SZ000500", "SZ000500  "));
  EXPECT_EQ(beyond_range_message("A00100 "), "A00100 már az intervallumon túli!  (konstansok)"_cp);
}

}  // namespace
}  // namespace dz::reg
