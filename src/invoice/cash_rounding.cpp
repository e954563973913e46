#include "invoice/cash_rounding.h"

#include <string>

namespace dz::invoice {

Decimal OTKEREK(Decimal amount, std::string_view MUEV, std::string_view HO) {
  if (std::string(MUEV) + std::string(HO) < "200803") return amount;
  static constexpr int kCorrection[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
  const Decimal whole = amount.round(0);
  const int correction = kCorrection[static_cast<int>(whole.abs().whole() % 10)];
  return whole.is_negative() ? amount - Decimal(correction) : amount + Decimal(correction);
}

}  // namespace dz::invoice
