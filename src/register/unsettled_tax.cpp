#include "register/unsettled_tax.h"

#include "session/year_tables.h"

namespace dz::reg {

Decimal SUSZESZADO(const data::DataSession& data, Date KDATE,
                   const std::function<void(long done, long total)>& told) {
  // Often enough for a counter that moves, seldom enough to cost nothing.
  constexpr long kRecordsPerTelling = 1000;
  Decimal sum;
  xbase::Table* reg = session::year_table(data, "divavo");
  if (reg == nullptr) return sum;
  const std::uint32_t here = reg->recno();
  const auto total = static_cast<long>(reg->record_count());
  long done = 0;
  for (reg->go_top(); !reg->eof(); reg->skip()) {
    if (told && ++done % kRecordsPerTelling == 0) told(done, total);
    const Date paid = std::get<Date>(reg->get("SZARVDAT"));
    const Date issued = std::get<Date>(reg->get("SZARMDAT"));
    if (paid.empty() && !issued.empty() && issued <= KDATE)
      sum += std::get<Decimal>(reg->get("SZESZADO"));
  }
  reg->go_to(here);
  return sum;
}

}  // namespace dz::reg
