// The cash rounding of a payable amount: cash payments are settled in
// multiples of 5 forints since March 2008.
#pragma once

#include <string_view>

#include "core/decimal.h"

namespace dz::invoice {

// OTKEREK: `amount` rounded to the nearest multiple of 5 by the last digit
// of its whole forints (3 and 8 go up, 1, 2, 6 and 7 down, negative
// amounts mirror positive ones); unchanged when the business year `MUEV`
// and the processing month `HO` ("02") come before March 2008.
Decimal OTKEREK(Decimal amount, std::string_view MUEV, std::string_view HO);

}  // namespace dz::invoice
