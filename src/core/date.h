// Calendar dates with an empty state, as date fields hold them.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

class Date {
 public:
  // The empty date; it sorts before every other date.
  constexpr Date() = default;
  // nullopt when the day does not exist.
  static std::optional<Date> from_ymd(int year, int month, int day);
  static Date today();

  // Stored form "YYYYMMDD"; eight blanks (or all-blank text) is the empty
  // date. nullopt for anything else that is not a real day.
  static std::optional<Date> from_dbf(std::string_view text);
  std::string to_dbf() const;

  // Display form "yyyy.mm.dd"; the empty date shows as "    .  .  ".
  // Parsing accepts that blank form as the empty date.
  static std::optional<Date> parse(std::string_view text);
  std::string to_string() const;

  bool empty() const { return serial_ == 0; }
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday ... 7 = Saturday; 0 for the empty date.
  int day_of_week() const;

  // Day arithmetic; the empty date stays empty.
  Date operator+(int days) const;
  Date operator-(int days) const { return *this + (-days); }
  // Days between two dates (0 when either is empty).
  int operator-(Date other) const;
  constexpr auto operator<=>(const Date&) const = default;

 private:
  // Days since 0000-03-01 in the proleptic Gregorian calendar, plus one so
  // that zero can mean empty.
  std::int32_t serial_ = 0;
};

// The local time of day as "HH:MM:SS", as time fields hold it.
std::string clock_time();

}  // namespace dz
