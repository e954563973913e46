// Anonymous cash customers, whom invoices may no longer name from 2016 on.
#pragma once

#include <string_view>

namespace dz::invoice {

// KPVEVO: the customer's trimmed name begins with "Magánvevő", "Készpénzes
// vevő" or "Készpénzes vevô".
bool KPVEVO(std::string_view name);

// Whether an invoice of business year `year` refuses the customer (MARNEMKP).
bool cash_customer_refused(std::string_view name, int year);

// What the refusal says.
std::string_view cash_customer_message();

}  // namespace dz::invoice
