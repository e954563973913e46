#include "invoice/listasz.h"

#include <string>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/invoice_list.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_tables.h"
#include "invoice/vat_totals.h"
#include "master/table_place.h"
#include "session/report_output.h"

namespace dz::invoice {

namespace {

using data::szamla;
using data::tetel;
using data::trimmed_text;
using data::vevo;

constexpr int kWidth = 120;
constexpr std::string_view kAmount = "@EZ 999,999,999";
constexpr int kNetCol = 85, kVatCol = 96;
constexpr int kItemCol = 41, kValueCol = 76;

// A text field as stored, blanks included.
std::string text_of(const xbase::Table& record, std::string_view field) {
  return std::get<std::string>(record.get(field));
}

bool selected(const ListChoice& c, const xbase::Table& invoice) {
  if (c.single_day) {
    if (std::get<Date>(invoice.get("KIBDAT")) != c.KNAP) return false;
  } else {
    const std::string month = trimmed_text(invoice, "HONAP");
    if (month < c.KHO || month > c.VHO) return false;
  }
  return trimmed_text(invoice, "VSZKOD").starts_with(c.customer);
}

ListedAmounts amounts_of(const xbase::Table& invoice) {
  ListedAmounts a;
  for (std::size_t i = 0; i < kListedBuckets.size(); ++i)
    a.buckets[i] = std::get<Decimal>(invoice.get(kListedBuckets[i].field));
  a.gross = std::get<Decimal>(invoice.get("VEGOSSZ"));
  a.spirit_tax = std::get<Decimal>(invoice.get("SZADO"));
  const std::string payment = trimmed_text(invoice, "FIZMOD");
  a.payment = payment.empty() ? ' ' : payment[0];
  return a;
}

std::string amount(const Decimal& value) {
  return format(Value(value), kAmount);
}

// The customer's name and settlement, through the invoice's customer code.
struct ListedCustomer {
  std::string name, place;
};

ListedCustomer customer_of(session::Session& s, const std::string& code) {
  data::TypedTable<vevo> customers = data::area_table<vevo>(s.data);
  master::TablePlace kept(customers.table());
  customers->set_order(1);
  if (!customers->seek(pad_right(code, vevo::VSZKOD.width))) return {};
  return {customers[vevo::VSZNEV], trimmed_text(customers.table(), "HELYSEG")};
}

class InvoiceList {
 public:
  InvoiceList(session::Session& s, report::ListPage& page, const ListChoice& choice)
      : s_(s), page_(page), out_(page.out), choice_(choice) {}

  void write() {
    out_.say(0, 0, s_.printer.ELITKI + s_.printer.CONDENSBE + s_.printer.DUPLEXBE);
    xbase::Table& invoices = data::table_in_area(s_.data, szamla::kArea);
    master::TablePlace kept(invoices);
    invoices.set_order(1);
    for (invoices.go_top(); !invoices.eof(); invoices.skip())
      if (!invoices.deleted() && selected(choice_, invoices)) invoice(invoices);
    closing();
  }

 private:
  void heading_when_due(int last_row) {
    if (page_.LAP == 0 || out_.row() > last_row) FEJSZ(s_, page_, choice_);
  }

  void invoice(const xbase::Table& inv) {
    heading_when_due(s_.printer.LSOR);
    const std::string number = text_of(inv, "SZAMSZAM"), type = text_of(inv, "TIPUS");
    const std::string code = text_of(inv, "VSZKOD");
    const ListedCustomer customer = customer_of(s_, code);
    const ListedAmounts a = amounts_of(inv);
    totals_.add(a, s_.identity.MUEV, s_.identity.HO);

    out_.say(out_.row() + 1, 0, number + type.substr(1, 1));
    next(1, code);
    next(1, pad_right(customer.name, 23).substr(0, 23));
    for (const char* date : {"TELJDAT", "KIBDAT", "ESEDAT"})
      next(1, std::get<Date>(inv.get(date)).to_string());
    next(2, std::string(1, a.payment));
    next(3, " ");
    at(kNetCol, amount(a.net()));
    const bool reverse = trimmed_text(inv, "FOSZ") == "I" && a.vat().is_zero();
    at(kVatCol, reverse ? pad_left("FO", 11) : amount(a.vat()));
    next(1, amount(a.gross));
    out_.say(out_.row() + 1, 2,
             USTORNO(type) || HELYESB(type) ? text_of(inv, "HSBSZAM") : std::string());
    at(19, customer.place);
    next(1, trimmed_text(inv, "HIVBIZ"));
    if (choice_.detailed) lines(number, type);
  }

  void lines(const std::string& number, const std::string& type) {
    xbase::Table& items = data::table_in_area(s_.data, tetel::kArea);
    master::TablePlace kept(items);
    for (const std::uint32_t r : line_records(items, number, type)) {
      items.go_to(r);
      if (out_.row() >= s_.printer.LSOR) FEJSZ(s_, page_, choice_);
      if (out_.col() < kItemCol)
        at(kItemCol, trimmed_text(items, "CIKKSZAM"));
      else
        out_.say(out_.row() + 1, kItemCol, trimmed_text(items, "CIKKSZAM"));
      const int name_col = out_.col() + 1;
      at(name_col, trimmed_text(items, "CIKKNEV"));
      const Decimal value =
          line_value(std::get<Decimal>(items.get("AR")), std::get<Decimal>(items.get("MENNYI")));
      at(kValueCol, format(Value(value), "@E 999,999,999"));
      for (const char* name : {"CIKKNEV2", "CIKKNEV3"})
        if (const std::string more = trimmed_text(items, name); !more.empty())
          out_.say(out_.row() + 1, name_col, more);
    }
    out_.say(out_.row() + 1, 0, "");
  }

  void closing() {
    out_.say(out_.row() + 1, 0, report::rule_line(kWidth));
    out_.say(out_.row() + 1, 0, format(Value(Decimal(totals_.count)), "99999"));
    at(kNetCol, amount(totals_.net));
    at(kVatCol, amount(totals_.vat));
    next(1, amount(totals_.gross));
    if (!totals_.cash_gross.is_zero() || !totals_.cash_payable.is_zero()) {
      out_.say(out_.row() + 1, 0, "Készpénz:"_cp);
      next(1, amount(totals_.cash_gross));
      next(3, amount(totals_.cash_payable));
      if (!totals_.cash_payable.is_zero()) next(3, amount(totals_.cash_difference()));
    }
    out_.write(s_.printer.CONDENSKI);
  }

  void at(int col, std::string_view text) { out_.say(out_.row(), col, text); }
  // `text` `gap` columns after the text before it.
  void next(int gap, std::string_view text) { at(out_.col() + gap, text); }

  session::Session& s_;
  report::ListPage& page_;
  ListFile& out_;
  const ListChoice& choice_;
  ListTotals totals_;
};

std::string title(const session::Session& s, const ListChoice& c) {
  std::string title = std::string("Számla"_cp) + " forgalom lista ";
  if (c.single_day) return title + c.KNAP.to_string();
  return title + s.identity.MUEV + ". " + c.KHO + "-" + c.VHO + std::string(".hónap"_cp);
}

}  // namespace

void FEJSZ(session::Session& s, report::ListPage& page, const ListChoice& choice) {
  session::FEJ0(s, page, title(s, choice));
  page.out.say(page.out.row() + 2, 0, session::VONAL(page));
  page.out.say(
      page.out.row() + 1, 0,
      "Számla  vevő                             teljesités kibocsátás esedékes.  fm             adóalap        ÁFA    összesen"_cp);
  page.out.say(page.out.row() + 1, 0, session::VONAL(page));
}

void write_invoice_list(session::Session& s, report::ListPage& page, const ListChoice& choice) {
  InvoiceList(s, page, choice).write();
}

void LISTASZ(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const session::Destination to = session::ANYOMKER(s.kit);
  const ListChoice choice = ask_list_choice(s);
  report::ListPage page;
  session::open_list(s, page, "napili", kWidth);
  write_invoice_list(s, page, choice);
  const std::string name = session::close_list(page);
  session::KINYOM(s, name, to);
  screen.restore(saved);
}

}  // namespace dz::invoice
