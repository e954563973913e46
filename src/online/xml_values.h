// Numbers and dates as the invoice data document writes them.
#pragma once

#include <string>

#include "core/date.h"
#include "core/decimal.h"

namespace dz::online {

// The number with "." as decimal point: two decimals (rounded) when it has a
// fractional part, none otherwise. A value wider than ten characters comes
// out as ten asterisks, which no schema accepts as a number.
std::string XTRA(Decimal number);

// The date as YYYY-MM-DD; the empty date gives an empty text.
std::string DTOX(Date date);

}  // namespace dz::online
