#include "invoice/invoice_list.h"

#include "invoice/cash_rounding.h"

namespace dz::invoice {

Decimal ListedAmounts::net() const {
  Decimal net;
  for (const Decimal& b : buckets) net += b;
  return net;
}

Decimal ListedAmounts::vat() const {
  Decimal vat;
  for (std::size_t i = 0; i < kListedBuckets.size(); ++i)
    if (kListedBuckets[i].rate > 0)
      vat += (buckets[i] * Decimal(kListedBuckets[i].rate) / 100).round(0);
  return vat;
}

void ListTotals::add(const ListedAmounts& invoice, std::string_view MUEV, std::string_view HO) {
  ++count;
  net += invoice.net();
  vat += invoice.vat();
  gross += invoice.gross;
  if (invoice.payment != 'P') return;
  cash_gross += invoice.gross;
  cash_payable += OTKEREK(invoice.gross + invoice.spirit_tax, MUEV, HO);
}

}  // namespace dz::invoice
