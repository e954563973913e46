// The money of the tax-audit export: each line's net, VAT and gross, and the
// invoice's summary by VAT code. Rounding is half away from zero.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"
#include "excise/aea_invoice.h"

namespace dz::excise {

// The year's VAT codes in list order (two characters each, "5 ", "MN") and
// NAFASZ, the list of the percentage codes (",5 ,18,27,").
class AeaVatCodes {
 public:
  AeaVatCodes(std::vector<std::string> codes, std::string NAFASZ);

  const std::vector<std::string>& codes() const { return codes_; }
  bool percentage(std::string_view code) const;
  // The rate a percentage code names (27 for "27").
  int rate(std::string_view code) const;
  // The code's place in the list; a code the list lacks is counted under
  // MN (the list's size when MN is missing too).
  std::size_t place(std::string_view code) const;

 private:
  std::vector<std::string> codes_;
  std::string NAFASZ_;
};

struct AeaLineAmounts {
  Decimal net;  // unit price × quantity, to 2 decimals
  bool percentage = false;
  Decimal vat;    // percentage codes only
  Decimal gross;  // net + VAT; the net for other codes
};
AeaLineAmounts line_amounts(const AeaLine& line, const AeaVatCodes& codes);

// One summary row: a VAT code with a net total that is not zero.
struct AeaVatRow {
  Decimal net;       // to whole forints
  std::string code;  // the code as stored, "0" for a code that is no percentage
  Decimal vat;       // from the header's own column of the rate, to whole forints
  Decimal gross;
};
std::vector<AeaVatRow> vat_rows(const AeaInvoice& invoice, const AeaVatCodes& codes);

// Whether a line of the invoice has a code that is no percentage.
bool has_exempt_line(const AeaInvoice& invoice, const AeaVatCodes& codes);

}  // namespace dz::excise
