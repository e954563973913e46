// The amounts an invoice shows on paper: a line's VAT and gross, and a VAT
// key's group row with whole forints. The printout and the invoice data
// document both take them from here, so what the service is told always
// matches what the customer holds.
#pragma once

#include "core/decimal.h"

namespace dz::online {

struct PrintedAmounts {
  Decimal net, vat, gross;
};

// A line of net value `net` (two decimals) at `rate` per cent: VAT to two
// decimals, gross as net + VAT.
PrintedAmounts line_amounts(Decimal net, Decimal rate);

// The group row of a VAT key whose lines add up to `net` (not rounded) at
// `rate` per cent: net in whole forints, VAT worked out on the unrounded net
// and rounded to whole forints, gross as their sum.
PrintedAmounts group_amounts(Decimal net, Decimal rate);

}  // namespace dz::online
