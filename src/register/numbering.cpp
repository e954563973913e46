#include "register/numbering.h"

#include <cctype>

#include "core/cp852.h"
#include "core/text.h"

namespace dz::reg {

namespace {

bool is_letter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

NumberShape number_shape(std::string_view first) {
  const std::string_view number = trim(first);
  NumberShape shape;
  shape.length = static_cast<int>(number.size());
  if (number.size() > 0 && is_letter(number[0])) shape.prefix = 1;
  if (number.size() > 1 && is_letter(number[1])) shape.prefix = 2;
  shape.mask = std::string(static_cast<std::size_t>(shape.prefix), '!') +
               std::string(static_cast<std::size_t>(shape.length - shape.prefix), '9');
  return shape;
}

std::string next_number(std::string_view highest, std::string_view first,
                        const NumberShape& shape) {
  const std::string_view last = trim(highest);
  const std::size_t prefix = std::min(static_cast<std::size_t>(shape.prefix), last.size());
  // The digits' value as far as they go, as VAL() reads a number.
  long value = 0;
  for (char c : trim(last.substr(prefix))) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  std::string digits = std::to_string(value + 1);
  const std::size_t width = static_cast<std::size_t>(shape.length - shape.prefix);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  const std::string next = std::string(last.substr(0, prefix)) + digits;
  const std::string_view start = trim(first);
  return next < start ? std::string(start) : next;
}

bool beyond_range(std::string_view number, std::string_view last) {
  return trim(number) > trim(last);
}

std::string beyond_range_message(std::string_view number) {
  return std::string(trim(number)) + std::string(" már az intervallumon túli!  (konstansok)"_cp);
}

}  // namespace dz::reg
