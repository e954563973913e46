#include "invoice/invoice_printout.h"

#include "core/cp852.h"
#include "core/text.h"
#include "invoice/printout_copy.h"

namespace dz::invoice {

bool PrintedCustomer::foreign() const {
  return !trim(country).empty() && trim(country) != "Magyarország"_cp;
}

std::string payment_text(const std::vector<std::string>& KFIZMOD, char letter) {
  for (const std::string& entry : KFIZMOD)
    if (!entry.empty() && entry[0] == letter && entry.size() > 2)
      return std::string(trim_right(std::string_view(entry).substr(2)));
  return std::string(" ") + letter;
}

int printed_rate(std::string_view NAFASZ, std::string_view code) {
  if (NAFASZ.find("," + std::string(code) + ",") == std::string_view::npos) return 0;
  int rate = 0;
  for (char c : trim(code))
    if (c >= '0' && c <= '9') rate = rate * 10 + (c - '0');
  return rate;
}

void write_invoice_copies(ListFile& out, const PrintedInvoice& invoice, const PrintSetup& setup,
                          int first, int last) {
  for (int copy = first; copy <= last; ++copy) InvoiceCopy(out, invoice, setup, copy).write();
}

}  // namespace dz::invoice
