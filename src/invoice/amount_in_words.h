// A whole forint amount in Hungarian words, as the "azaz" row of the
// invoice writes it ("Egyezerkettöszázkilencvenhét"). The word for 2 is
// spelled "kettö", also inside compounds.
#pragma once

#include <string>

#include "core/decimal.h"

namespace dz::invoice {

// AZAZ: the words for `n`, a whole number from 0 to 999 999 999, with the
// first letter upper-case, "-" before the units group above 2000 ("Kettöezer-egy"),
// "Nulla" for 0. Any other `n` (negative, fractional, too large) gives a
// single blank: the caller writes the sign itself.
std::string AZAZ(Decimal n);

// HAROMSZAM: the words for a group of three digits (hundreds, tens, ones);
// empty for 0, 0, 0.
std::string HAROMSZAM(int hundreds, int tens, int ones);

}  // namespace dz::invoice
