#include "invoice/bizony.h"

#include "invoice/entry.h"
#include "invoice/job_invoice.h"
#include "session/session_error.h"

namespace dz::invoice {

void BIZONY(session::Session& s) {
  session::CallLevel level("BIZONY");
  Entry e(s, nullptr);
  run(e);
}

std::optional<std::string> invoice_for_job(session::Session& s, const JobInvoice& job) {
  session::CallLevel level("BIZONY");
  const std::string context = s.menu.AKTALL;
  const std::string JAR2 = s.screen().JAR2;
  s.screen().JAR2 = "Felvitel";
  Entry e(s, &job);
  run(e);
  s.screen().JAR2 = JAR2;
  if (!context.empty()) s.set_context(context);
  return e.stored;
}

}  // namespace dz::invoice
