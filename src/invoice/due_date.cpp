#include "invoice/due_date.h"

#include "core/calendar.h"

namespace dz::invoice {

Date ESEDA(char payment_mode, Date issued, PaymentTerms terms) {
  if (payment_mode == 'P') return issued;
  if (issued.empty()) return Date();
  if (terms.calendar_days != 0) return issued + terms.calendar_days;
  if (terms.bank_days != 0) return issued + BANKNAP(issued, terms.bank_days);
  return Date();
}

}  // namespace dz::invoice
