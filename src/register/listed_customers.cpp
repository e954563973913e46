#include "register/listed_customers.h"

#include "core/text.h"

namespace dz::reg {

using data::vevo;

constexpr int kCodeOrder = 1;

ListedCustomers::ListedCustomers(const data::DataSession& data)
    : table_(data::area_table<vevo>(data)), kept_(table_.table()) {
  table_->set_order(kCodeOrder);
}

const ListedCustomer& ListedCustomers::of(const std::string& code) {
  const auto known = known_.find(code);
  if (known != known_.end()) return known->second;
  ListedCustomer customer;
  if (!trim(code).empty() && table_->seek(code))
    customer = {table_[vevo::VSZNEV], table_[vevo::HELYSEG], table_[vevo::HTART]};
  return known_.emplace(code, std::move(customer)).first->second;
}

std::string name_and_town(const ListedCustomer& customer) {
  return std::string(trim(customer.name)) + " " + std::string(trim(customer.town));
}

}  // namespace dz::reg
