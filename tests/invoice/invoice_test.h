// What the invoice scenarios share: a demo installation on the invoices'
// menu context, the keys of one invoice typed through, and what the tables
// hold afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "support/scenario.h"

namespace dz::invoice {

using namespace dz::testing;

inline xbase::Value text(std::string_view t) {
  return xbase::Value(std::string(t));
}
inline xbase::Value number(std::string_view n) {
  return xbase::Value(*Decimal::parse(n));
}
inline xbase::Value date(std::string_view d) {
  return xbase::Value(*Date::parse(d));
}

// Code page 852 texts as the tables give them back.
inline std::vector<std::string> texts(std::initializer_list<std::string_view> list) {
  return {list.begin(), list.end()};
}

class InvoiceTest : public ScenarioTest {
 protected:
  explicit InvoiceTest(InstalledSession::Options options = {}) : ScenarioTest(options) {}
  void SetUp() override { use("szamla"); }

  // "Felvitel", the type, and the number as proposed (or `number` typed).
  void start(std::string_view type = {}, std::string_view number = {}) {
    type_keys({key::kEnter});
    if (!type.empty()) this->type(type);
    type_keys({key::kEnter});
    if (!number.empty()) this->type(number);
    type_keys({key::kEnter});
  }
  // The month, the customer, and the rest of the header as it comes.
  void header(std::string_view customer = {}) {
    type_keys({key::kEnter});
    if (!customer.empty()) type(customer);
    type_keys({key::kEnter, key::kPgDn});
  }
  // A line: the item code, the name as it comes, the price as it comes (or
  // typed), the quantity.
  void line(std::string_view code, std::string_view quantity, std::string_view price = {}) {
    type(code);
    type_keys({key::kEnter, key::kEnter});
    if (!price.empty()) type(price);
    type_keys({key::kEnter});
    type(quantity);
    type_keys({key::kEnter});
  }
  // A line gone through as it is (a modify pass, a stored invoice).
  void same_line() { type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter}); }
  // The blank code that ends the lines, "Jó:" Igen, the remark kept.
  void confirm_lines() { type_keys({key::kEnter, key::kLeft, key::kEnter, key::kCtrlW}); }
  // "Példány:" answered with `count` copies; "0" prints nothing.
  void copies(std::string_view count = "0") {
    type(count);
    type_keys({key::kEnter});
  }
  // An invoice with lines confirmed and stored, and no copy printed.
  void confirm() {
    confirm_lines();
    copies();
  }
  // The blank code, "Jó:" Nem.
  void refuse() { type_keys({key::kEnter, key::kEnter}); }
  // Esc on "Felvitel": back to the menu.
  void leave() { type_keys({key::kEsc}); }

  void type_keys(std::initializer_list<Key> keys) { inst.type(keys); }

  std::optional<std::string> invoice_field(std::string_view number, std::string_view field) {
    return field_where(s, "szamla", "SZAMSZAM", number, field);
  }
  // The lines stored for the invoice, each as "code quantity price name".
  std::vector<std::string> lines_of(std::string_view number) {
    xbase::Table& t = open_table(s, "tetel");
    std::vector<std::string> lines;
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      t.go_to(r);
      if (t.deleted() || data::trimmed_text(t, "SZAMSZAM") != number) continue;
      lines.push_back(data::trimmed_text(t, "CIKKSZAM") + " " +
                      std::get<Decimal>(t.get("MENNYI")).to_string(2) + " " +
                      std::get<Decimal>(t.get("AR")).to_string(4) + " " +
                      data::trimmed_text(t, "CIKKNEV"));
    }
    return lines;
  }
};

}  // namespace dz::invoice
