// Invoice entry for one distilling job, as the register calls it: the
// invoice starts filled in from the job, and the number of the invoice
// stored for it comes back.
#pragma once

#include <optional>
#include <string>

#include "core/date.h"
#include "core/decimal.h"
#include "session/session.h"

namespace dz::invoice {

// The figures of the job that its invoice takes.
struct JobInvoice {
  std::string certificate;  // the certificate of origin's number: the reference
  Date certified;           // its date, the due date (empty: the processing date)
  std::string customer;     // the customer's code
  std::string still;        // the still of the first distillation (UST1)
  Decimal litres;           // released litres of both lines (KI_L1 + KI_L2)
  Decimal hlf;              // released hlf of both lines (KI_HLF1 + KI_HLF2)
  Decimal spirit_tax;       // the job's spirit tax (SZESZADO)
};

// Runs invoice entry for the job. The number of the invoice stored, nullopt
// when the user left without storing one. The menu context is as before
// afterwards; the record buffer holds the invoice's values.
std::optional<std::string> invoice_for_job(session::Session& s, const JobInvoice& job);

}  // namespace dz::invoice
