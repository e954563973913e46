/*
 * Hungarian calendar rules built on Date. UNNEP marks Sundays, the fixed days of kFixed and days
 * at set offsets from easter_sunday. BANKNAP scans forward from a start date, counting closed
 * days. CADDMONTH moves by whole months and clamps the day through month_length. HMONTH indexes
 * the month-name table.
 */
#include "core/calendar.h"

#include <algorithm>

#include "core/cp852.h"

namespace dz {

namespace {

constexpr std::string_view kMonths[] = {
    "Január"_cp, "Február"_cp,   "Március"_cp,    "Április"_cp, "Május"_cp,    "Június"_cp,
    "Július"_cp, "Augusztus"_cp, "Szeptember"_cp, "Október"_cp, "November"_cp, "December"_cp};

// A from_year of 0 makes the day a holiday in every year, since the test is year >= from_year.
struct MonthDay {
  int month, day;
  int from_year;  // a holiday since that year
};

constexpr MonthDay kFixed[] = {{1, 1, 0},   {3, 15, 0},    {5, 1, 0},   {8, 20, 0},
                               {10, 23, 0}, {11, 1, 1999}, {12, 25, 0}, {12, 26, 0}};

bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int month_length(int year, int month) {
  // Indexed by month - 1, so month must be 1..12; February gets 29 days in a leap year.
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Integer division throughout. For 2024: h = 4, l = 5, m = 0, so the month is 123 / 31 = 3 and the
// day is 123 % 31 + 1 = 31, which gives 31 March.
Date easter_sunday(int year) {
  const int a = year % 19;
  const int b = year / 100;
  const int c = year % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return Date::from_ymd(year, month, day).value_or(Date());
}

bool UNNEP(Date date) {
  if (date.empty()) return false;
  if (date.day_of_week() == 1) return true;
  const int year = date.year();
  for (const MonthDay& f : kFixed)
    if (f.month == date.month() && f.day == date.day() && year >= f.from_year) return true;
  const Date easter = easter_sunday(year);
  if (date == easter + 1 || date == easter + 50) return true;  // Easter and Whit Monday
  if (year >= 2017 && date == easter - 2) return true;         // Good Friday
  return false;
}

int BANKNAP(Date start, int bank_days) {
  int closed = 0;
  // Each closed day found raises the loop bound by one, so the scan runs until enough open days
  // follow. From a Friday with bank_days 1, Saturday and Sunday are closed, so the result is 3 and
  // lands on Monday.
  for (int i = 0; i <= bank_days + closed; ++i) {
    const Date day = start + i;
    if (UNNEP(day) || day.day_of_week() == 7) ++closed;
  }
  return bank_days + closed;
}

Date CADDMONTH(Date date, int months, Date today) {
  if (date.empty()) date = today;
  if (date.empty()) return date;
  // Months counted from year 0 keep the borrow right for negative results.
  const long total = static_cast<long>(date.year()) * 12 + (date.month() - 1) + months;
  // This is floor division: a total of -1 gives year -1 and month 12.
  const int year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
  const int month = static_cast<int>(total - static_cast<long>(year) * 12) + 1;
  // In 2023, 31 January plus one month becomes 28 February.
  const int day = std::min(date.day(), month_length(year, month));
  return Date::from_ymd(year, month, day).value_or(Date());
}

std::string_view HMONTH(int month) {
  if (month < 1 || month > 12) return {};
  return kMonths[month - 1];
}

std::string_view HMONTH(Date date) {
  return date.empty() ? std::string_view() : HMONTH(date.month());
}

}  // namespace dz
