#include "online/original_report.h"

#include "core/text.h"
#include "online/log_rules.h"
#include "session/year_tables.h"

namespace dz::online {

std::optional<StoredInvoice> stored_invoice(session::Session& s, std::string_view SZAMSZAM) {
  xbase::Table* invoices = session::year_table(s.data, "szamla");
  if (invoices == nullptr || invoices->index_count() == 0) return std::nullopt;
  const int order = invoices->order();
  const std::uint32_t here = invoices->recno();
  invoices->set_order(1);
  std::optional<StoredInvoice> found;
  if (invoices->seek(SZAMSZAM))
    found = StoredInvoice{pad_right(invoices->raw(invoices->field_index("TIPUS")), 2),
                          std::string(invoices->raw(invoices->field_index("HSBSZAM")))};
  invoices->set_order(order);
  invoices->go_to(here);
  return found;
}

std::optional<std::string> awaited_original(session::Session& s, xbase::Table& log,
                                            std::string_view SZAMSZAM) {
  const std::optional<StoredInvoice> invoice = stored_invoice(s, SZAMSZAM);
  if (!invoice || trim(invoice->HSBSZAM).empty()) return std::nullopt;
  const char kind = invoice->TIPUS.back();
  if (kind != 'U' && kind != 'H') return std::nullopt;
  if (done(log, invoice->HSBSZAM)) return std::nullopt;
  return invoice->HSBSZAM;
}

}  // namespace dz::online
