/*
 * Holds the selection's test and the dialog's checks. Dates are compared as dates, and
 * right-aligned numbers are compared as stored text.
 */
#include "excise/aea_selection.h"

#include "core/text.h"

namespace dz::excise {

bool AeaSelection::takes(std::string_view SZAMSZAM, Date KIBDAT) const {
  // An undated invoice is never taken.
  if (KIBDAT.empty() || KIBDAT < first || KIBDAT > last) return false;
  // A blank last number turns off the number range, whatever the first number is.
  if (trim(last_number).empty()) return true;
  return SZAMSZAM >= first_number && SZAMSZAM <= last_number;
}

bool first_date_ok(Date first) {
  return !first.empty();
}

bool last_date_ok(Date first, Date last) {
  return !last.empty() && last >= first;
}

bool last_number_ok(std::string_view first_number, std::string_view last_number) {
  return last_number >= first_number;
}

}  // namespace dz::excise
