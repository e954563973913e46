#include "invoice/cash_customer.h"

#include "core/cp852.h"
#include "core/text.h"

namespace dz::invoice {

bool KPVEVO(std::string_view name) {
  const std::string_view trimmed = trim(name);
  for (std::string_view start : {"Magánvevő"_cp, "Készpénzes vevő"_cp, "Készpénzes vevô"_cp})
    if (trimmed.starts_with(start)) return true;
  return false;
}

bool cash_customer_refused(std::string_view name, int year) {
  return year >= 2016 && KPVEVO(name);
}

std::string_view cash_customer_message() {
  return "AhEAsz miatt ez már nem használható!"_cp;
}

}  // namespace dz::invoice
