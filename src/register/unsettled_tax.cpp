#include "register/unsettled_tax.h"

#include "session/year_tables.h"

namespace dz::reg {

Decimal SUSZESZADO(const data::DataSession& data, Date KDATE) {
  Decimal sum;
  xbase::Table* reg = session::year_table(data, "divavo");
  if (reg == nullptr) return sum;
  const std::uint32_t here = reg->recno();
  for (reg->go_top(); !reg->eof(); reg->skip()) {
    const Date paid = std::get<Date>(reg->get("SZARVDAT"));
    const Date issued = std::get<Date>(reg->get("SZARMDAT"));
    if (paid.empty() && !issued.empty() && issued <= KDATE)
      sum += std::get<Decimal>(reg->get("SZESZADO"));
  }
  reg->go_to(here);
  return sum;
}

}  // namespace dz::reg
