/*
 * Stores a date as a day count, so ordering, subtraction and weekday are integer arithmetic; year,
 * month and day are computed only on demand. Both text forms, stored YYYYMMDD and displayed
 * yyyy.mm.dd, parse through from_ymd, which rejects days that do not exist, and each maps its
 * all-blank form to the empty date.
 */
#include "core/date.h"

#include <cstdio>
#include <ctime>

#include "core/local_time.h"

namespace dz {
namespace {

// Howard Hinnant's civil-date algorithms, shifted by one (0 is empty).
std::int32_t days_from_civil(int y, int m, int d) {
  // Counting years from March puts the leap day last in a year. Worked: 0000-03-01 gives era 0,
  // yoe 0, doy 0, serial 1; 2000-03-01 gives 5 × 146097 + 1 = 730486.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe + 1;
}

struct Civil {
  int year, month, day;
};

// The inverse: z undoes the shift by one, and m <= 2 moves January and February into the following
// calendar year.
Civil civil_from_days(std::int32_t serial) {
  const int z = serial - 1;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool all_blank(std::string_view text) {
  return text.find_first_not_of(' ') == text.npos;
}

// Accepts digits only, with no sign; callers pass at most four characters, so out cannot overflow.
bool read_int(std::string_view text, int& out) {
  if (text.empty()) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = month == 2 && leap ? 29 : kDays[month - 1];
  if (day > last) return std::nullopt;
  Date date;
  date.serial_ = days_from_civil(year, month, day);
  return date;
}

Date Date::today() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = local_time(now);
  return *from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::optional<Date> Date::from_dbf(std::string_view text) {
  // The usual case first: eight digits, read in one pass.
  if (text.size() == 8) {
    const auto digit = [&](int i) { return static_cast<unsigned char>(text[i]) - unsigned{'0'}; };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
    const unsigned m0 = digit(4), m1 = digit(5), d0 = digit(6), d1 = digit(7);
    // A non-digit byte wraps to a large unsigned value, so an OR of at most 9 proves all eight
    // bytes are digits. Some real digits fail it too, e.g. year 2038 ORs to 11; those fall through
    // to the slower read below with the same result.
    if ((y0 | y1 | y2 | y3 | m0 | m1 | d0 | d1) <= 9)
      return from_ymd(static_cast<int>(y0 * 1000 + y1 * 100 + y2 * 10 + y3),
                      static_cast<int>(m0 * 10 + m1), static_cast<int>(d0 * 10 + d1));
  }
  // Blank text of any length, the empty string included, is the empty date.
  if (all_blank(text)) return Date();
  int y, m, d;
  if (text.size() != 8 || !read_int(text.substr(0, 4), y) || !read_int(text.substr(4, 2), m) ||
      !read_int(text.substr(6, 2), d))
    return std::nullopt;
  return from_ymd(y, m, d);
}

std::string Date::to_dbf() const {
  if (empty()) return std::string(8, ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year(), month(), day());
  return buf;
}

std::optional<Date> Date::parse(std::string_view text) {
  // Only the digit positions must be blank; the dots stay as shown.
  if (text.size() == 10 && text[4] == '.' && text[7] == '.' &&
      all_blank(std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
                std::string(text.substr(8, 2))))
    return Date();
  int y, m, d;
  if (text.size() != 10 || text[4] != '.' || text[7] != '.' || !read_int(text.substr(0, 4), y) ||
      !read_int(text.substr(5, 2), m) || !read_int(text.substr(8, 2), d))
    return std::nullopt;
  return from_ymd(y, m, d);
}

std::string Date::to_string() const {
  if (empty()) return "    .  .  ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", year(), month(), day());
  return buf;
}

int Date::year() const {
  return empty() ? 0 : civil_from_days(serial_).year;
}
int Date::month() const {
  return empty() ? 0 : civil_from_days(serial_).month;
}
int Date::day() const {
  return empty() ? 0 : civil_from_days(serial_).day;
}

// The remainder is negative for serials below 1; adding 7 before the last modulo keeps the result
// in 1..7.
int Date::day_of_week() const {
  if (empty()) return 0;
  // Serial 1 is 0000-03-01, a Wednesday (4).
  return static_cast<int>(((serial_ - 1) % 7 + 7 + 3) % 7) + 1;
}

Date Date::operator+(int days) const {
  if (empty()) return *this;
  Date date;
  date.serial_ = serial_ + days;
  return date;
}

int Date::operator-(Date other) const {
  // Empty on either side gives 0, so a zero result alone does not mean equal dates.
  if (empty() || other.empty()) return 0;
  return serial_ - other.serial_;
}

std::string clock_time() {
  const std::time_t now = std::time(nullptr);
  const std::tm tm = local_time(now);
  char buf[16];
  // Eight characters plus the null fit the 16-byte buffer.
  std::strftime(buf, sizeof buf, "%H:%M:%S", &tm);
  return buf;
}

}  // namespace dz
