// The head of an invoice copy: the marking, the title, the seller and the
// customer, the numbers that identify them, the dates and the invoice
// number, down to the column heading of the lines.
#include <algorithm>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "invoice/invoice_numbers.h"
#include "invoice/printout_copy.h"
#include "report/page_heading.h"

namespace dz::invoice {

namespace {

constexpr int kMarkingEnd = 77;  // the marking's last column
constexpr int kCustomerCol = 45;
constexpr int kCustomerCodeCol = 84;
constexpr int kRuleCol = 5;
constexpr int kRuleWidth = 125;
constexpr int kIbanDigits = 24;

std::string double_rule(int width) {
  std::string line;
  for (int i = 0; i < width; ++i) line += "═"_cp;
  return line;
}

// The account's digits, filled with "0" to 24, in groups of four.
std::string iban_account(std::string_view account) {
  std::string digits;
  for (char c : account)
    if (c >= '0' && c <= '9') digits += c;
  digits.resize(std::max<std::size_t>(digits.size(), kIbanDigits), '0');
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); i += 4)
    grouped += (i == 0 ? "" : " ") + digits.substr(i, 4);
  return grouped;
}

// The title and the column it starts at.
struct Title {
  int col;
  std::string_view text;
};

Title title(std::string_view type) {
  if (HELYESB(type)) return {20, "Helyesbitö  Számla"_cp};
  if (USTORNO(type)) return {26, "Számla  storno"_cp};
  return {32, "Számla"_cp};
}

}  // namespace

std::string InvoiceCopy::elite(std::string_view text) const {
  return p().CONDENSKI + p().ELITBE + std::string(text) + p().ELITKI + p().CONDENSBE;
}

std::string InvoiceCopy::amount(const Decimal& value) const {
  return format(Value(value), "@E 999,999,999.99");
}

void InvoiceCopy::marking(int row) {
  const bool marked = inv_.issued < setup_.LUDAT && !inv_.customer.foreign();
  if (!marked) return;
  const std::string text(copy_ == 1 ? "Eredeti példány"_cp : "Másolat"_cp);
  out_.say(row, kMarkingEnd + 1 - static_cast<int>(text.size()), text);
}

void InvoiceCopy::head() {
  std::string first = p().ELITKI + p().DUPLEXKI;
  if (setup_.company.ESOR <= 1) first += p().CONDENSBE + setup_.ENTPRV + p().CONDENSKI;
  out_.say(0, 0, first);
  marking(1);
  const Title t = title(inv_.type);
  out_.say(setup_.company.KSOR, t.col, p().DUPBE + std::string(t.text));
  down(2, 0, p().CONDENSBE);
  down(1, kRuleCol, report::rule_line(52));
  at(72, report::rule_line(58));
  down(1, 73, std::string("Vevő:"_cp) + p().CONDENSKI);
}

void InvoiceCopy::parties() {
  const session::Company& c = setup_.company;
  const PrintedCustomer& v = inv_.customer;
  down(2, 3, c.CEGN);
  at(kCustomerCol - 1, v.name);
  down(1, 3, c.CEGN2);
  at(kCustomerCol - 1, v.name2);
  down(1, 4, c.CEGHELY);
  at(kCustomerCol, v.place);
  down(1, 4, c.CEGUT);
  at(kCustomerCol, v.street);
  down(1, 4, c.CEGIRSZAM);
  at(kCustomerCol, (v.foreign() ? v.country + "  " : std::string()) + v.postcode + p().CONDENSBE);
  if (!c.TH.empty()) {
    down(1, 4, std::string(" Telephely:"_cp) + p().CONDENSKI + " " + c.TIR);
    down(1, 3, c.TH + " " + c.TU + p().CONDENSBE);
  }
  down(1, 0, "");
  seller_numbers();
}

void InvoiceCopy::seller_numbers() {
  const session::Company& c = setup_.company;
  down(1, kRuleCol,
       std::string("Adószám:    "_cp) + p().CONDENSKI + p().ELITBE +
           format(Value(c.CEGADO), "@R 99999999-9-99") + "   " + p().ELITKI + p().CONDENSBE);
  if (!c.CEVALL.empty()) down(1, kRuleCol, std::string("Nyilv.szám: "_cp) + elite(c.CEVALL));
  const bool account = !trim(c.CBANKSZLA).empty();
  if (account) {
    down(1, kRuleCol, std::string("Bankszámla: "_cp) + elite(setup_.bank_account));
    if (!inv_.customer.bank_account.empty()) {
      at(73, "Bankszámla:"_cp);
      at(out_.col() + 2, inv_.customer.bank_account);
    }
  }
  if (account && !c.CSWI.empty())
    down(1, kRuleCol,
         "SWIfT " + elite(c.CSWI + (c.CEGBANK.empty() ? std::string() : "  " + c.CEGBANK)));
  else if (account && !c.CEGBANK.empty())
    down(1, kRuleCol, "      " + elite(c.CEGBANK));
  if (account && !trim(c.CIBAN).empty())
    down(1, kRuleCol,
         "IBAN: " + elite(std::string(trim(c.CIBAN)) + " " + iban_account(c.CBANKSZLA)));
  const bool telephone = !c.CTEL.empty();
  if (telephone) down(1, kRuleCol, "Tel:  " + elite(c.CTEL));
  customer_numbers(telephone);
  if (c.CKISAD == "I" || c.CPFELSZ == "I") {
    down(1, 3, " ");
    if (c.CKISAD == "I") at(out_.col() + 1, "Kisadózó. "_cp);
    if (c.CPFELSZ == "I") at(out_.col() + 1, "Pénzforgalmi elszámolás."_cp);
  }
}

void InvoiceCopy::customer_numbers(bool on_telephone_row) {
  const PrintedCustomer& v = inv_.customer;
  const std::string code = std::string("Vevőkód: "_cp) + v.code;
  if (on_telephone_row)
    at(kCustomerCodeCol, code);
  else
    down(1, kCustomerCodeCol, code);
  const int after_code = out_.col() + 2;
  bool tax_id = false;
  if (!v.tax_id.empty()) {
    tax_id = true;
    at(after_code, v.tax_id.starts_with('8')
                       ? std::string("Adóazonosító: "_cp) + format(Value(v.tax_id), "9999999999")
                       : std::string("Adószám: "_cp) + format(Value(v.tax_id), "@R 99999999-9-99"));
  }
  if (!v.group_tax_number.empty())
    out_.say(out_.row() + (tax_id ? 1 : 0), after_code,
             std::string("Adószám: "_cp) + v.group_tax_number);
}

void InvoiceCopy::dates() {
  down(1, kRuleCol, report::rule_line(kRuleWidth));
  down(
      1, kRuleCol,
      std::string(
          "Fizetés módja        Teljesités helye          Telj. idöpontja      Számla kelte     Számla esedékessége      Számla sorszáma"_cp) +
          p().CONDENSKI + p().ELITBE);
  down(1, 3, inv_.payment_text);
  at(19, pad_right(inv_.place, 13).substr(0, 13));
  at(37, inv_.performed.to_string());
  at(51, inv_.issued.to_string());
  at(64, inv_.due.to_string());
  at(82, p().ELITKI + inv_.number + p().CONDENSBE);
  if (USTORNO(inv_.type) || HELYESB(inv_.type))
    down(1, kRuleCol,
         std::string(USTORNO(inv_.type) ? "Stornózott "_cp : "Helyesbített "_cp) +
             std::string("számla"_cp) + ":  " + inv_.original);
  if (!inv_.reference.empty()) down(1, kRuleCol, std::string("Hivatkozás:  "_cp) + inv_.reference);
  column_heading();
}

void InvoiceCopy::column_heading() {
  down(1, kRuleCol, double_rule(kRuleWidth));
  down(
      1, kRuleCol,
      "Besorolási szám      A szolgáltatás megnevezése     Me Mennyiség    Egységár          Érték ÁFA%          ÁFA       Érték+ÁFA"_cp);
  down(1, kRuleCol, report::rule_line(kRuleWidth));
}

}  // namespace dz::invoice
