/*
 * Turns an invoice into the list of what the schema would refuse. customer_gaps checks the
 * customer first, and then each line whose item was not found adds a gap. Every text gets the
 * invoice's number and customer code. An empty result means the invoice can be written.
 */
#include "excise/aea_gaps.h"

#include "core/cp852.h"

namespace dz::excise {

namespace {

// The schema's shortest post code.
constexpr std::size_t kPostCodeLength = 4;

void customer_gaps(const AeaCustomer& c, std::vector<std::string>& what) {
  // A customer that was not found has no fields to check, so this is its only gap.
  if (!c.found) {
    what.emplace_back("nincs ilyen vevő a törzsben"_cp);
    return;
  }
  if (c.name.empty()) what.emplace_back("nincs vevőnév"_cp);
  const AeaAddress& a = c.address;
  if (a.IRSZAM.empty())
    what.emplace_back("nincs irányítószám"_cp);
  else if (a.IRSZAM.size() < kPostCodeLength)
    what.emplace_back("az irányítószám 4 jegynél rövidebb"_cp);
  if (a.HELYSEG.empty()) what.emplace_back("nincs település"_cp);
  if (a.UTCA.empty()) what.emplace_back("nincs utca (közterület neve)"_cp);
}

}  // namespace

std::vector<AeaGap> gaps_of(const AeaInvoice& invoice) {
  std::vector<std::string> what;
  customer_gaps(invoice.customer, what);
  for (const AeaLine& line : invoice.lines)
    if (!line.item_found)
      what.push_back(std::string("nincs ilyen cikk a törzsben: "_cp) + line.CIKKSZAM);
  std::vector<AeaGap> gaps;
  for (std::string& w : what) gaps.push_back({invoice.SZAMSZAM, invoice.VSZKOD, std::move(w)});
  return gaps;
}

}  // namespace dz::excise
