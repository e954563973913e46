// Invoice item "01", the distilling fee per litre. With the combined fee of
// the constants (tax and gross fee per litre) a job's net fee per litre is
// derived from its VAT rate and written back into its price, which the
// job's invoice then takes.
#pragma once

#include <string>
#include <string_view>

#include "core/decimal.h"
#include "session/session.h"

namespace dz::reg {

inline constexpr std::string_view kFeeItem = "01";

// The VAT rate of the fee item in percent (its VAT code read as a number:
// "27" is 27, an exempt code 0); 0 when there is no such item.
Decimal fee_item_vat_percent(const data::DataSession& data);

// The unit the fee is charged by: that of the first invoice item in item
// number order, as the items hold it at this moment ("l  " is litres, any
// other unit hlf); empty when there is no item.
std::string fee_unit(const data::DataSession& data);

// Writes `net_price` into the fee item's unit price; nothing when there is
// no such item.
void set_fee_item_price(session::Session& s, Decimal net_price);

}  // namespace dz::reg
