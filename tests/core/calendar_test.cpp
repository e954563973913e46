#include "core/calendar.h"

#include <gtest/gtest.h>

#include "core/cp852.h"

namespace dz {
namespace {

Date ymd(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

// Good Friday, Easter Monday and Whit Monday of each year, from published
// Easter tables.
struct MovableDays {
  int year;
  int good_friday[2];
  int easter_monday[2];
  int whit_monday[2];
};

constexpr MovableDays kMovable[] = {
    {2016, {3, 25}, {3, 28}, {5, 16}}, {2017, {4, 14}, {4, 17}, {6, 5}},
    {2018, {3, 30}, {4, 2}, {5, 21}},  {2019, {4, 19}, {4, 22}, {6, 10}},
    {2020, {4, 10}, {4, 13}, {6, 1}},  {2021, {4, 2}, {4, 5}, {5, 24}},
    {2022, {4, 15}, {4, 18}, {6, 6}},  {2023, {4, 7}, {4, 10}, {5, 29}},
    {2024, {3, 29}, {4, 1}, {5, 20}},  {2025, {4, 18}, {4, 21}, {6, 9}},
    {2026, {4, 3}, {4, 6}, {5, 25}},   {2027, {3, 26}, {3, 29}, {5, 17}},
    {2028, {4, 14}, {4, 17}, {6, 5}},  {2029, {3, 30}, {4, 2}, {5, 21}},
    {2030, {4, 19}, {4, 22}, {6, 10}},
};

TEST(Holidays, MovableDaysFrom2016To2030) {
  for (const MovableDays& y : kMovable) {
    SCOPED_TRACE(y.year);
    const Date friday = ymd(y.year, y.good_friday[0], y.good_friday[1]);
    const Date monday = ymd(y.year, y.easter_monday[0], y.easter_monday[1]);
    const Date whit = ymd(y.year, y.whit_monday[0], y.whit_monday[1]);
    EXPECT_EQ(easter_sunday(y.year), monday - 1);
    // Good Friday is a holiday since 2017.
    EXPECT_EQ(UNNEP(friday), y.year >= 2017);
    EXPECT_TRUE(UNNEP(monday));
    EXPECT_TRUE(UNNEP(whit));
    // The days around them are working days.
    EXPECT_FALSE(UNNEP(friday - 1));
    EXPECT_FALSE(UNNEP(monday + 1));
    EXPECT_FALSE(UNNEP(whit + 1));
    EXPECT_FALSE(UNNEP(whit - 3));  // the Friday before Whitsun
    EXPECT_TRUE(UNNEP(ymd(y.year, 11, 1)));
  }
}

TEST(Holidays, FixedDaysSundaysAndWorkingDays) {
  const struct {
    Date date;
    bool holiday;
  } cases[] = {
      {ymd(2024, 1, 1), true},   {ymd(2024, 3, 15), true},   {ymd(2024, 5, 1), true},
      {ymd(2024, 8, 20), true},  {ymd(2024, 10, 23), true},  {ymd(2024, 12, 25), true},
      {ymd(2024, 12, 26), true}, {ymd(2024, 12, 24), false}, {ymd(2024, 12, 27), false},
      {ymd(2024, 3, 14), false}, {ymd(2024, 3, 17), true},   // a Sunday
      {ymd(2024, 3, 16), false},                             // a Saturday is no holiday
      {ymd(2010, 4, 5), true},   {ymd(2010, 5, 24), true},   // Easter and Whit Monday 2010
      {ymd(2010, 4, 2), false},                              // Good Friday before 2017
      {ymd(1999, 11, 1), true},  {ymd(1997, 11, 1), false},  // 1 November since 1999
      {ymd(1985, 4, 8), true},                               // Easter Monday in any year
      {Date(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(UNNEP(c.date), c.holiday) << c.date.to_string();
}

TEST(BankDays, ShiftPassesSaturdaysSundaysAndHolidays) {
  const struct {
    Date start;
    int days;
    int shift;
  } cases[] = {
      {ymd(2024, 3, 8), 1, 3},    // Friday: the following Monday
      {ymd(2024, 3, 9), 0, 2},    // Saturday: Monday
      {ymd(2018, 10, 22), 1, 2},  // Monday before a holiday Tuesday
      {ymd(2024, 3, 28), 1, 5},   // Thursday before Easter: Tuesday after Easter Monday
      {ymd(2024, 3, 4), 0, 0},    // a working day with no term
      {ymd(2024, 3, 4), 10, 15},  // two weekends and 15 March on the way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.to_string() + " + " + std::to_string(c.days));
    const int shift = BANKNAP(c.start, c.days);
    EXPECT_EQ(shift, c.shift);
    const Date due = c.start + shift;
    EXPECT_FALSE(UNNEP(due) || due.day_of_week() == 7);
  }
}

TEST(MonthArithmetic, ClampsTheDayAndCrossesYears) {
  const struct {
    Date date;
    int months;
    Date expected;
  } cases[] = {
      {ymd(2023, 1, 31), 1, ymd(2023, 2, 28)},   {ymd(2024, 1, 31), 1, ymd(2024, 2, 29)},
      {ymd(2023, 3, 31), -1, ymd(2023, 2, 28)},  {ymd(2024, 3, 31), -1, ymd(2024, 2, 29)},
      {ymd(2100, 3, 31), -1, ymd(2100, 2, 28)},  {ymd(2000, 3, 31), -1, ymd(2000, 2, 29)},
      {ymd(2024, 5, 31), 1, ymd(2024, 6, 30)},   {ymd(2024, 8, 31), 1, ymd(2024, 9, 30)},
      {ymd(2024, 10, 31), 1, ymd(2024, 11, 30)}, {ymd(2024, 1, 15), -1, ymd(2023, 12, 15)},
      {ymd(2024, 12, 15), 1, ymd(2025, 1, 15)},  {ymd(2024, 1, 15), -13, ymd(2022, 12, 15)},
      {ymd(2024, 2, 29), 12, ymd(2025, 2, 28)},  {ymd(2024, 2, 29), -12, ymd(2023, 2, 28)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CADDMONTH(c.date, c.months), c.expected) << c.date.to_string() << " " << c.months;
  // An empty date counts from today.
  EXPECT_EQ(CADDMONTH(Date(), 2, ymd(2024, 12, 31)), ymd(2025, 2, 28));
}

TEST(MonthNames, HungarianNames) {
  EXPECT_EQ(HMONTH(ymd(2024, 1, 5)), "Január"_cp);
  EXPECT_EQ(HMONTH(ymd(2024, 8, 5)), "Augusztus"_cp);
  EXPECT_EQ(HMONTH(ymd(2024, 12, 5)), "December"_cp);
  EXPECT_EQ(HMONTH(Date()), "");
}

}  // namespace
}  // namespace dz
