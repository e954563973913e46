// The numbers of the mash receipts and the certificates of origin: each year
// has a range of each, set in its constants, issued one after the other
// without gaps. A number is a letter prefix (none, or one or two characters)
// followed by digits; numbers compare as text.
#pragma once

#include <string>
#include <string_view>

namespace dz::reg {

// The shape of a series, taken from the first number of its range.
struct NumberShape {
  int length = 0;    // ABH / SBH: the trimmed first number's length
  int prefix = 0;    // ABB / SBB: 2 when the second character is a letter, else
                     // 1 when the first is, else 0
  std::string mask;  // PAVB / PSZI: prefix times "!", then the digits' "9"s
};

NumberShape number_shape(std::string_view first);

// The number after `highest` (the last one stored in the series' order;
// empty when none is), never below the range's first number.
std::string next_number(std::string_view highest, std::string_view first, const NumberShape& shape);

// Whether `number` lies beyond the range's last number.
bool beyond_range(std::string_view number, std::string_view last);

// The message of a number beyond the range.
std::string beyond_range_message(std::string_view number);

}  // namespace dz::reg
