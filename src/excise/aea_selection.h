// Which invoices the tax-audit export takes: those issued in the period, both
// ends included, and, when a last number is given, numbered within the range
// (compared as text, both ends included). Invoices and stornos alike.
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"

namespace dz::excise {

struct AeaSelection {
  Date first, last;
  // As stored: right-aligned in six characters; blank when not given.
  std::string first_number, last_number;

  bool takes(std::string_view SZAMSZAM, Date KIBDAT) const;
};

// The dialog's checks: a first date is needed, the last may not come before
// it, and the last number may not be lower (as text) than the first.
bool first_date_ok(Date first);
bool last_date_ok(Date first, Date last);
bool last_number_ok(std::string_view first_number, std::string_view last_number);

}  // namespace dz::excise
