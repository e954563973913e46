// One copy of the invoice printout being written: the parts of the page in
// the order they are printed (printout_head.cpp, printout_lines.cpp,
// printout_totals.cpp). Internal to the printout.
#pragma once

#include <string>
#include <string_view>

#include "invoice/invoice_printout.h"

namespace dz::invoice {

class InvoiceCopy {
 public:
  InvoiceCopy(ListFile& out, const PrintedInvoice& invoice, const PrintSetup& setup, int copy)
      : out_(out), inv_(invoice), setup_(setup), copy_(copy) {}

  void write() {
    head();
    parties();
    dates();
    lines();
    totals();
    closing();
  }

 private:
  // printout_head.cpp
  void head();
  void parties();
  void seller_numbers();
  void customer_numbers(bool on_telephone_row);
  void dates();
  void marking(int row);
  void column_heading();
  // printout_lines.cpp
  void lines();
  void line(const PrintedLine& l, bool first);
  void subtotal(const KeyTotal& key);
  void continuation_page();
  // printout_totals.cpp
  void totals();
  void payable();
  void closing();

  // `text` at `col` of the row `rows` below the current one.
  void down(int rows, int col, std::string_view text) { out_.say(out_.row() + rows, col, text); }
  void at(int col, std::string_view text) { out_.say(out_.row(), col, text); }
  // Text printed in elite within a condensed row.
  std::string elite(std::string_view text) const;
  std::string amount(const Decimal& value) const;

  ListFile& out_;
  const PrintedInvoice& inv_;
  const PrintSetup& setup_;
  const session::Printer& p() const { return setup_.printer; }
  int copy_;
  int page_ = 1;
  // The group rows' net and VAT added up, so that the totals row adds up
  // to the gross printed beside it.
  Decimal net_;
  Decimal vat_;  // OSSZADO
};

}  // namespace dz::invoice
