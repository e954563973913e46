/*
 * Tests the Decimal type. It checks rounding half away from zero on exact decimal values, exact
 * sums, products and quotients, and division by zero, which gives zero and calls a replaceable
 * hook. It also checks parsing of field text and formatting into fixed-width fields.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

Decimal d(std::string_view text) { return *Decimal::parse(text); }

// 1.005 becomes 1.01 only because the value is held exactly; as a binary double it lies just below
// 1.005. The case -0.4 to "0" also shows that no minus sign is left on a zero.
TEST(Decimal, RoundsHalfAwayFromZeroOnTheDecimalValue) {
  struct Case {
    const char* value;
    int decimals;
    const char* expected;
  } cases[] = {
      {"1.005", 2, "1.01"}, {"-2.5", 0, "-3"},   {"2.5", 0, "3"},      {"2.4999", 0, "2"},
      {"-1.005", 2, "-1.01"}, {"0.045", 2, "0.05"}, {"123.4", 0, "123"}, {"-0.4", 0, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(d(c.value).round(c.decimals).to_string(c.decimals), c.expected) << c.value;
  // 12.345 × 3 = 37.035, a tie that rounds up to 37.04.
  EXPECT_EQ((d("12.345") * 3).round(2).to_string(2), "37.04");
}

TEST(Decimal, ArithmeticIsExact) {
  EXPECT_EQ((d("0.1") + d("0.2")), d("0.3"));
  // 6.485 × 3.1934 = 20.709199 exactly, printed here with seven decimals.
  EXPECT_EQ((d("6.485") * d("3.1934")).to_string(7), "20.7091990");
  EXPECT_EQ((d("10") / d("3")).round(2), d("3.33"));
  EXPECT_EQ((d("2") / d("3")).round(2), d("0.67"));
  EXPECT_LT(d("-1"), d("0.5"));
  EXPECT_EQ(d("7.9").truncate(), d("7"));
  EXPECT_EQ(d("-7.9").whole(), -7);
}

TEST(Decimal, DivisionByZeroGivesZeroAndCallsTheHook) {
  int calls = 0;
  // The setter returns the hook it replaces, and the test restores that hook at the end so that
  // later tests see the hook they had before.
  auto previous = Decimal::set_zero_division_hook([&] { ++calls; });
  EXPECT_EQ(d("5") / Decimal(), Decimal());
  EXPECT_EQ(calls, 1);
  Decimal::set_zero_division_hook(previous);
}

TEST(Decimal, ParsesFieldTextAndRejectsGarbage) {
  EXPECT_EQ(d("   "), Decimal());
  EXPECT_EQ(d(" -12.50"), d("-12.5"));
  EXPECT_EQ(d(".5"), d("0.5"));
  EXPECT_FALSE(Decimal::parse("1.2.3"));
  EXPECT_FALSE(Decimal::parse("12a"));
  EXPECT_FALSE(Decimal::parse("-"));
  // Nine decimal places are refused.
  EXPECT_FALSE(Decimal::parse("0.123456789"));
}

TEST(Decimal, FormatsIntoAFieldWithAsterisksWhenTooWide) {
  EXPECT_EQ(d("38.9").to_field(5, 1), " 38.9");
  EXPECT_EQ(d("-3.14159").to_field(7, 2), "  -3.14");
  EXPECT_EQ(d("0").to_field(4, 1), " 0.0");
  // A value too wide for the field fills the whole width with asterisks. 999.95 rounds to 1000.0,
  // six characters in a field of five.
  EXPECT_EQ(d("123456").to_field(5, 0), "*****");
  EXPECT_EQ(d("999.95").to_field(5, 1), "*****");  // rounds to 1000.0
}

}  // namespace
}  // namespace dz
