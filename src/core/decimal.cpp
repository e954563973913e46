/*
 * Keeps each value as a signed 128-bit count of units scaled by kUnit, so addition and subtraction
 * are plain integer sums. Multiplication, division and rounding go through divide_rounded.
 * Overflow throws std::overflow_error, and division by zero calls one program-wide hook, then
 * yields the default value.
 */
#include "core/decimal.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dz {
namespace {

constexpr __int128 pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// a / b rounded half away from zero.
__int128 divide_rounded(__int128 a, __int128 b) {
  const bool negative = (a < 0) != (b < 0);
  const __int128 ua = a < 0 ? -a : a;
  const __int128 ub = b < 0 ? -b : b;
  // Worked: -15 / 10 gives q 1 with remainder 5, and 5 × 2 >= 10 rounds it to 2, so the result is
  // -2.
  __int128 q = ua / ub;
  if ((ua % ub) * 2 >= ub) ++q;
  return negative ? -q : q;
}

Decimal::ZeroDivisionHook& zero_division_hook() {
  // One hook serves the whole program; it stays empty until set.
  static Decimal::ZeroDivisionHook hook;
  return hook;
}

[[noreturn]] void overflow() {
  throw std::overflow_error("numeric overflow");
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Blank or empty text parses as the default Decimal, not as a failure.
  if (text.empty()) return Decimal();
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Every numeric field is at most 19 characters wide, and 19 digits fit in
  // 64 bits: those are read without 128-bit arithmetic, with the same rules
  // as the general loop below (whole digits, then at most eight decimals).
  // One multiplication then scales them.
  if (text.size() <= 19) {
    static constexpr std::int64_t kScaleBy[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};
    const char* p = text.data();
    const char* const end = p + text.size();
    std::uint64_t units = 0;
    unsigned digit;
    // Unsigned subtraction wraps a non-digit to a large value, so one compare tests for 0..9.
    while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
      units = units * 10 + digit;
      ++p;
    }
    bool digits = p != text.data();
    long decimals = 0;
    if (p != end && *p == '.') {
      const char* const first = ++p;
      while (p != end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
        units = units * 10 + digit;
        ++p;
      }
      decimals = p - first;
      digits = digits || decimals > 0;
    }
    // Fails on leftover characters, on text with no digit (".", "-") and on more than kScale
    // decimals; ".5" and "5." pass.
    if (p != end || !digits || decimals > kScale) return std::nullopt;
    // The digits were read as one integer, so they are shifted by the missing decimals: "1.25"
    // reads 125 and is multiplied by 10^(kScale−2).
    const __int128 scaled = static_cast<__int128>(units) * kScaleBy[kScale - decimals];
    return from_units(negative ? -scaled : scaled);
  }
  __int128 units = 0;
  int decimals = -1;
  bool digits = false;
  for (char c : text) {
    // Only the first dot is taken; a second one falls to the digit check and fails.
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (decimals >= kScale) return std::nullopt;
    if (units > pow10(30)) return std::nullopt;
    units = units * 10 + (c - '0');
    digits = true;
    if (decimals >= 0) ++decimals;
  }
  if (!digits) return std::nullopt;
  units *= pow10(kScale - std::max(decimals, 0));
  return from_units(negative ? -units : units);
}

Decimal Decimal::operator+(Decimal o) const {
  __int128 r;
  if (__builtin_add_overflow(units_, o.units_, &r)) overflow();
  return from_units(r);
}

Decimal Decimal::operator-(Decimal o) const {
  __int128 r;
  if (__builtin_sub_overflow(units_, o.units_, &r)) overflow();
  return from_units(r);
}

Decimal Decimal::operator*(Decimal o) const {
  __int128 r;
  if (__builtin_mul_overflow(units_, o.units_, &r)) overflow();
  // The raw product holds the scale twice and is divided by kUnit once; the overflow check applies
  // to that raw product.
  return from_units(divide_rounded(r, kUnit));
}

Decimal Decimal::operator/(Decimal o) const {
  if (o.units_ == 0) {
    if (zero_division_hook()) zero_division_hook()();
    return Decimal();
  }
  __int128 r;
  // Scaling the dividend by kUnit first keeps the quotient in units.
  if (__builtin_mul_overflow(units_, kUnit, &r)) overflow();
  return from_units(divide_rounded(r, o.units_));
}

Decimal Decimal::round(int decimals) const {
  // step is the unit of the last kept decimal. Worked: round(2) of 1.005 gives 100.5 steps, which
  // rounds to 101, so 1.01.
  const __int128 step = pow10(kScale - std::clamp(decimals, 0, kScale));
  return from_units(divide_rounded(units_, step) * step);
}

Decimal Decimal::truncate(int decimals) const {
  const __int128 step = pow10(kScale - std::clamp(decimals, 0, kScale));
  // Integer division drops toward zero, so -1.239 truncated to 2 decimals gives -1.23.
  return from_units(units_ / step * step);
}

std::string Decimal::to_string(int decimals) const {
  decimals = std::clamp(decimals, 0, kScale);
  const __int128 scaled = divide_rounded(units_, pow10(kScale - decimals));
  __int128 magnitude = scaled < 0 ? -scaled : scaled;
  std::string digits;
  // Digits go in reversed, then are zero-padded past `decimals` so a 0 precedes the point: 5 at
  // two decimals becomes "0.05".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude > 0);
  while (static_cast<int>(digits.size()) <= decimals) digits.push_back('0');
  std::string out;
  // The sign comes from the rounded value, so -0.004 at two decimals prints "0".
  if (scaled < 0) out.push_back('-');
  for (auto i = digits.size(); i-- > 0;) {
    out.push_back(digits[i]);
    if (decimals > 0 && i == static_cast<std::size_t>(decimals)) out.push_back('.');
  }
  return out;
}

std::string Decimal::to_field(int width, int decimals) const {
  std::string text = to_string(decimals);
  // A value too wide for the field shows as asterisks: 1234.5 at width 6 with 2 decimals is
  // "1234.50", seven characters, so "******".
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

Decimal::ZeroDivisionHook Decimal::set_zero_division_hook(ZeroDivisionHook hook) {
  // Returns the previous hook so a caller can put it back.
  return std::exchange(zero_division_hook(), std::move(hook));
}

}  // namespace dz
