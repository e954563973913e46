// The due date an invoice gets when none was typed (ESEDA).
#pragma once

#include "core/date.h"

namespace dz::invoice {

// The customer's payment terms: calendar days (NNAP) or bank days (ENAP).
struct PaymentTerms {
  int calendar_days = 0;
  int bank_days = 0;
};

// Cash ("P") is due on the day of issue; otherwise the calendar days are
// counted from it, else the calendar days that cover the bank days. Without
// terms the date stays empty and has to be typed in.
Date ESEDA(char payment_mode, Date issued, PaymentTerms terms);

}  // namespace dz::invoice
