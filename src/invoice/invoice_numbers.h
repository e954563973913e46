// The rules of invoice numbers and types that need no table: the shape of a
// number, the next number of a series, the range of the year, and which
// types a business year allows.
//
// A number is six characters: a decimal number right-justified with blanks,
// or a letter followed by five digits. Numbers compare as six-character
// strings. Every type beginning with "V" shares one series.
#pragma once

#include <string>
#include <string_view>

namespace dz::invoice {

inline constexpr std::size_t kNumberWidth = 6;

// A typed number trimmed and right-justified to six characters.
std::string right_justified(std::string_view number);

// The number after `last`, the highest stored number of the series (blank
// when there is none), never below the range's first number `first`.
std::string next_number(std::string_view last, std::string_view first);

// Whether `number` lies beyond the range's last number `last`. A number that
// outgrew six characters is beyond any range.
bool beyond_range(std::string_view number, std::string_view last);
// The message of a number beyond the range.
std::string beyond_range_message(std::string_view number);

// Why a number cannot be an invoice's, whatever the table holds.
enum class NumberFault {
  kNone,
  kBlank,
  kShort,  // 1 or 01: "Rövid számlaszám! ..."
  kLeadingZero,
};
NumberFault number_fault(std::string_view number);
// The messages of a short number and of one beginning with 0.
std::string_view short_number_message();
std::string_view leading_zero_message();

// The refusal of a second storno of one invoice, naming the storno stored.
std::string second_storno_message(std::string_view storno);

// A storno ends in "U", a correction in "H".
bool USTORNO(std::string_view type);
bool HELYESB(std::string_view type);

// Whether business year `year` issues invoices of `type`, and the refusal
// of another type, naming the year's types ("... Lehet: V, VH, VU").
bool type_valid(std::string_view type, int year);
std::string type_message(int year);

}  // namespace dz::invoice
