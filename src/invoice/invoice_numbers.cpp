#include "invoice/invoice_numbers.h"

#include <algorithm>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"

namespace dz::invoice {

namespace {

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// VAL() of the digits from the start of `text`.
long value_of(std::string_view text) {
  long value = 0;
  for (char c : trim(text)) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The types of a business year, in the order the refusal names them.
std::vector<std::string_view> valid_types(int year) {
  std::vector<std::string_view> types = {"V ", "VH"};
  if (year >= 2004) types.push_back("VU");
  if (year < 2003) types.push_back("VS");
  return types;
}

}  // namespace

std::string right_justified(std::string_view number) {
  return pad_left(trim(number), kNumberWidth);
}

std::string next_number(std::string_view last, std::string_view first) {
  const std::string_view stored = trim(last);
  std::string next;
  if (!stored.empty() && is_letter(stored.front())) {
    next = std::to_string(value_of(stored.substr(1)) + 1);
    if (next.size() < kNumberWidth - 1) next.insert(0, kNumberWidth - 1 - next.size(), '0');
    next.insert(0, 1, stored.front());
  } else {
    next = std::to_string(value_of(stored) + 1);
    if (next.size() < kNumberWidth) next = right_justified(next);
  }
  const std::string start = right_justified(first);
  return next < start ? start : next;
}

bool beyond_range(std::string_view number, std::string_view last) {
  return number.size() > kNumberWidth || number > right_justified(last);
}

std::string beyond_range_message(std::string_view number) {
  return std::string(number) + std::string(" már az intervallumon túli!  (konstansok)"_cp);
}

NumberFault number_fault(std::string_view number) {
  const std::string justified = right_justified(number);
  if (trim(justified).empty()) return NumberFault::kBlank;
  if (justified == "     1" || justified == "    01") return NumberFault::kShort;
  if (justified.front() == '0') return NumberFault::kLeadingZero;
  return NumberFault::kNone;
}

std::string_view short_number_message() {
  return "Rövid számlaszám! 6 karakteres nem 0-val kezdödö kell!"_cp;
}

std::string second_storno_message(std::string_view storno) {
  return std::string("Ennek a számlának már van stornója: "_cp) + std::string(trim(storno)) + "!";
}

bool USTORNO(std::string_view type) {
  return trim_right(type).ends_with('U');
}

bool HELYESB(std::string_view type) {
  return trim_right(type).ends_with('H');
}

bool type_valid(std::string_view type, int year) {
  const std::vector<std::string_view> types = valid_types(year);
  return std::find(types.begin(), types.end(), type) != types.end();
}

std::string type_message(int year) {
  std::string text("Nincs ilyen számlatípus! Lehet:"_cp);
  std::string_view separator = " ";
  for (const std::string_view type : valid_types(year)) {
    text += std::string(separator) + std::string(trim(type));
    separator = ", ";
  }
  return text;
}

std::string_view leading_zero_message() {
  return "A számlaszám nem kezdődhet 0-val!"_cp;
}

}  // namespace dz::invoice
