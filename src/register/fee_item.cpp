#include "register/fee_item.h"

#include <cctype>

#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"
#include "register/locked_write.h"

namespace dz::reg {

using data::cikk;

namespace {

// Puts the items on the fee item; false when there is none.
bool find_fee_item(const data::TypedTable<cikk>& items) {
  items->set_order(1);
  return items->seek(pad_right(kFeeItem, static_cast<std::size_t>(cikk::CIKKSZAM.width))) &&
         !items->deleted();
}

// The leading digits of a VAT code as a number, as VAL() reads it.
Decimal percent_of(std::string_view code) {
  std::string digits;
  for (const char c : trim(code)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    digits += c;
  }
  return Decimal::parse(digits).value_or(Decimal(0));
}

}  // namespace

Decimal fee_item_vat_percent(const data::DataSession& data) {
  const data::TypedTable<cikk> items = data::area_table<cikk>(data);
  const master::TablePlace kept(items.table());
  return find_fee_item(items) ? percent_of(items[cikk::AFAKULCS]) : Decimal(0);
}

std::string fee_unit(const data::DataSession& data) {
  const data::TypedTable<cikk> items = data::area_table<cikk>(data);
  const master::TablePlace kept(items.table());
  items->set_order(1);
  for (items->go_top(); !items->eof(); items->skip())
    if (!items->deleted()) return items[cikk::ME];
  return {};
}

void set_fee_item_price(session::Session& s, Decimal net_price) {
  data::TypedTable<cikk> items = data::area_table<cikk>(s.data);
  const master::TablePlace kept(items.table());
  if (!find_fee_item(items)) return;
  write_locked(s, cikk::kArea, [&](xbase::Table&) { items.put(cikk::EAR, net_price); });
}

}  // namespace dz::reg
