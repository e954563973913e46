/*
 * Tests the Date type. Each test covers one area: how an empty date looks and sorts, parsing and
 * printing of both the dotted form and the eight-digit table form, and day arithmetic with weekday
 * numbers.
 */
#include "core/date.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

TEST(Date, EmptyDateFormsAndOrder) {
  Date empty;
  EXPECT_TRUE(empty.empty());
  // An empty date keeps the dots of the display form with spaces for the digits, and is eight
  // spaces in the table form; both parse back to an empty date.
  EXPECT_EQ(empty.to_string(), "    .  .  ");
  EXPECT_EQ(empty.to_dbf(), "        ");
  EXPECT_EQ(*Date::from_dbf("        "), empty);
  EXPECT_EQ(*Date::parse("    .  .  "), empty);
  // An empty date sorts before any real date, and adding days to it leaves it empty.
  EXPECT_LT(empty, ymd(1900, 1, 1));
  EXPECT_EQ(empty + 5, empty);
}

TEST(Date, ParsesAndPrintsBothForms) {
  EXPECT_EQ(Date::parse("2024.02.29")->to_dbf(), "20240229");
  EXPECT_EQ(Date::from_dbf("20241126")->to_string(), "2024.11.26");
  // Refused in turn: 29 February of a common year, month 13, dashes, unpadded fields and letters.
  for (const char* bad : {"2023.02.29", "2024.13.01", "2024-01-01", "2024.1.1", "abcd.ef.gh"})
    EXPECT_FALSE(Date::parse(bad)) << bad;
  EXPECT_FALSE(Date::from_dbf("20230229"));
}

TEST(Date, DayArithmeticAndWeekday) {
  EXPECT_EQ(ymd(2024, 2, 28) + 1, ymd(2024, 2, 29));
  EXPECT_EQ(ymd(2024, 12, 31) + 1, ymd(2025, 1, 1));
  EXPECT_EQ(ymd(2025, 3, 1) - ymd(2024, 3, 1), 365);
  // Weekdays count from Sunday as 1 to Saturday as 7.
  EXPECT_EQ(ymd(2026, 12, 13).day_of_week(), 1);  // a Sunday
  EXPECT_EQ(ymd(2010, 4, 5).day_of_week(), 2);    // a Monday
  EXPECT_EQ(ymd(2000, 1, 1).day_of_week(), 7);    // a Saturday
}

}  // namespace
}  // namespace dz
