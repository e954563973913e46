// The lines of an invoice copy, grouped by VAT key in the order of the
// year's keys, each group closed by its subtotal; a page that fills up
// continues on the next under the invoice number and the page number.
#include <cstdio>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "invoice/printout_copy.h"
#include "online/printed_amounts.h"
#include "report/page_heading.h"

namespace dz::invoice {

namespace {

constexpr int kLastLineRow = 57;  // a row below it continues on a new page
constexpr int kNameCol = 26;
constexpr int kNameWidth = 30;
constexpr int kUnitWidth = 3;

// The key a line's VAT code falls under: the first that begins with it, or
// "MN" when none does.
std::size_t key_of(const std::vector<KeyTotal>& keys, std::string_view code) {
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keys[k].key.starts_with(code)) return k;
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (keys[k].key.starts_with("MN")) return k;
  return keys.size();
}

std::string code_of(const KeyTotal& key) {
  return key.key.substr(0, 2);
}

// The key's description: its text after code and blank.
std::string description(const KeyTotal& key) {
  return key.key.size() > 3 ? std::string(trim(std::string_view(key.key).substr(3)))
                            : std::string();
}

}  // namespace

void InvoiceCopy::lines() {
  for (std::size_t k = 0; k < inv_.keys.size(); ++k) {
    bool used = false;
    for (const PrintedLine& l : inv_.lines) used = used || key_of(inv_.keys, l.vat_code) == k;
    if (inv_.keys[k].net.is_zero() && !used) continue;
    for (std::size_t j = 0; j < inv_.lines.size(); ++j) {
      if (key_of(inv_.keys, inv_.lines[j].vat_code) == k) line(inv_.lines[j], j == 0);
      if (out_.row() > kLastLineRow) continuation_page();
    }
    down(1, 5, report::rule_line(125));
    subtotal(inv_.keys[k]);
    down(1, 0, "");
  }
}

void InvoiceCopy::line(const PrintedLine& l, bool first) {
  if (l.text_only() && !first) down(1, 0, "");
  down(1, 5, l.classification);
  down(0, kNameCol, pad_right(l.name1, kNameWidth));
  if (!trim(l.name2).empty()) {
    down(1, kNameCol, pad_right(l.name2, kNameWidth));
    if (!trim(l.name3).empty()) down(1, kNameCol, pad_right(l.name3, kNameWidth));
  }
  at(out_.col() + 1, pad_right(l.unit, kUnitWidth));
  if (l.text_only()) return;
  const online::PrintedAmounts a =
      online::line_amounts(l.value, printed_rate(setup_.NAFASZ, l.vat_code));
  out_.write(format(Value(l.quantity), "@E 999999.99") + format(Value(l.price), "@E 999999999.99"));
  at(83, amount(a.net));
  at(98, l.vat_code);
  at(101, amount(a.vat));
  at(116, amount(a.gross));
}

void InvoiceCopy::subtotal(const KeyTotal& key) {
  const std::string code = code_of(key);
  const online::PrintedAmounts group =
      online::group_amounts(key.net, printed_rate(setup_.NAFASZ, code));
  net_ += group.net;
  if (setup_.NAFASZ.find("," + code + ",") != std::string::npos) {
    vat_ += group.vat;
    down(1, kNameCol, description(key));
    at(83, amount(group.net));
    at(101, amount(group.vat));
    at(116, amount(group.gross));
    return;
  }
  down(1, kNameCol,
       code == "MN" ? std::string("Mentes az adó alól"_cp) : description(key) + " " + code);
  at(83, amount(group.net));
  at(116, amount(group.net));
}

void InvoiceCopy::continuation_page() {
  out_.write(p().CONDENSKI);
  out_.eject();
  ++page_;
  marking(0);
  char page[8];
  std::snprintf(page, sizeof page, "%02d", page_ % 100);
  out_.say(1, 1, inv_.number + std::string("  számla folytatása"_cp));
  at(out_.col() + 3, std::string(page) + " oldal." + p().CONDENSBE);
  column_heading();
}

}  // namespace dz::invoice
