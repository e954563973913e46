// What the authority's schema would refuse in an invoice of the tax-audit
// export, found before anything is written: the customer or an item missing
// from the master data, or a customer without the name and address parts
// the schema demands. The user fixes the master data and exports again,
// instead of meeting the validator's messages after the whole run.
#pragma once

#include <string>
#include <vector>

#include "excise/aea_invoice.h"

namespace dz::excise {

// One missing thing of one invoice; texts in code page 852.
struct AeaGap {
  std::string SZAMSZAM;
  std::string VSZKOD;
  std::string what;  // e.g. "nincs irányítószám"
};

// The gaps of `invoice`, in the order the document would meet them; none
// when it can be written.
std::vector<AeaGap> gaps_of(const AeaInvoice& invoice);

}  // namespace dz::excise
