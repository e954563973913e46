// The VAT rate element of the invoice data document for a VAT key of the
// year: every key falls in exactly one category of the schema.
#pragma once

#include <string>
#include <string_view>

#include "core/decimal.h"
#include "session/value_lists.h"

namespace dz::online {

struct VatRate {
  enum class Kind {
    kPercentage,             // the keys of NAFASZ: vatPercentage
    kOutOfScope,             // AK: vatOutOfScope
    kDomesticReverseCharge,  // FO: vatDomesticReverseCharge
    kExemption,              // every other key: vatExemption
  };
  Kind kind = Kind::kExemption;
  Decimal percentage;     // kPercentage: the key / 100 (0.27)
  std::string case_code;  // kOutOfScope, kExemption: the key's case code, trimmed
  std::string reason;     // kOutOfScope, kExemption: description, a blank, the key
};

// The two-character code of a key ("5 ", "MN").
std::string_view vat_code(const session::VatKey& key);

// The rate of `key`; `NAFASZ` lists the percentage codes (",5 ,18,27,").
// Texts are code page 852.
VatRate vat_rate(const session::VatKey& key, std::string_view NAFASZ);

// The rate with which MN is reported in the summary, and for a line whose
// code the list lacks: MN's own, with the reason "Adómentes MN".
VatRate exempt_MN(const session::VatKey& MN);

}  // namespace dz::online
