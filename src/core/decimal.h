// Exact decimal numbers for numeric fields, money, quantities and hlf.
//
// A fixed-point value with eight decimals held in a 128-bit integer: every
// numeric field of the tables (at most four decimals) and every product of
// two of them is exact. Rounding is half away from zero on the decimal value,
// so 12.345 * 3 rounds to 37.04 and -2.5 to -3.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

class Decimal {
 public:
  static constexpr int kScale = 8;

  constexpr Decimal() = default;
  constexpr Decimal(int whole) : units_(static_cast<__int128>(whole) * kUnit) {}
  static constexpr Decimal from_int(std::int64_t whole) {
    return from_units(static_cast<__int128>(whole) * kUnit);
  }

  // Parses "  -12.50", "3", ".5"; blanks around are allowed, an all-blank
  // text is zero. Anything else, or more than eight decimals, is nullopt.
  static std::optional<Decimal> parse(std::string_view text);

  Decimal operator-() const { return from_units(-units_); }
  Decimal operator+(Decimal o) const;
  Decimal operator-(Decimal o) const;
  Decimal operator*(Decimal o) const;  // rounded half away from zero to eight decimals
  Decimal operator/(Decimal o) const;  // likewise; by zero: see set_zero_division_hook
  Decimal& operator+=(Decimal o) { return *this = *this + o; }
  Decimal& operator-=(Decimal o) { return *this = *this - o; }
  Decimal& operator*=(Decimal o) { return *this = *this * o; }
  Decimal& operator/=(Decimal o) { return *this = *this / o; }
  constexpr auto operator<=>(const Decimal&) const = default;

  // Half away from zero to `decimals` places (0..8).
  Decimal round(int decimals) const;
  // Drops the places beyond `decimals` (towards zero), as INT() does for 0.
  Decimal truncate(int decimals = 0) const;
  Decimal abs() const { return units_ < 0 ? -*this : *this; }
  bool is_zero() const { return units_ == 0; }
  bool is_negative() const { return units_ < 0; }
  // The whole part, towards zero.
  std::int64_t whole() const { return static_cast<std::int64_t>(units_ / kUnit); }

  // Rounded to `decimals` and written with a '.' and exactly that many places.
  std::string to_string(int decimals) const;
  // The stored form of an N field: right-aligned in `width`; a value that does
  // not fit gives `width` asterisks.
  std::string to_field(int width, int decimals) const;

  // Called on every division by zero, whose result is 0; the error handler
  // hooks in here. Returns the previous hook.
  using ZeroDivisionHook = std::function<void()>;
  static ZeroDivisionHook set_zero_division_hook(ZeroDivisionHook hook);

 private:
  static constexpr __int128 kUnit = 100000000;
  static constexpr Decimal from_units(__int128 u) {
    Decimal d;
    d.units_ = u;
    return d;
  }
  __int128 units_ = 0;
};

}  // namespace dz
