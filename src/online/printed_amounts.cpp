#include "online/printed_amounts.h"

namespace dz::online {

PrintedAmounts line_amounts(Decimal net, Decimal rate) {
  const Decimal vat = (net * rate / 100).round(2);
  return {net, vat, net + vat};
}

PrintedAmounts group_amounts(Decimal net, Decimal rate) {
  const Decimal whole = net.round(0);
  const Decimal vat = (net * rate / 100).round(0);
  return {whole, vat, whole + vat};
}

}  // namespace dz::online
