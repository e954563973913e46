// The end of an invoice copy: the totals over the VAT keys, the amount in
// words, what a cash payment comes to, the remark, the reverse-charge text,
// the user and the software identification.
#include "core/cp852.h"
#include "core/text.h"
#include "invoice/amount_in_words.h"
#include "invoice/cash_rounding.h"
#include "invoice/printout_copy.h"

namespace dz::invoice {

namespace {

// The remark's lines: hard and soft line ends (CR LF, 0x8D LF) both end one.
std::vector<std::string> remark_lines(std::string_view remark) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < remark.size(); ++i) {
    const char c = remark[i];
    if (c == '\r' || c == '\x8D') continue;
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  while (lines.size() > 1 && trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

}  // namespace

void InvoiceCopy::totals() {
  int with_net = 0;
  for (const KeyTotal& k : inv_.keys) with_net += k.net.is_zero() ? 0 : 1;
  if (with_net > 1) {
    down(1, 26, "Mindösszes"_cp);
    at(83, amount(net_));
    at(101, amount(vat_));
    at(116, amount(inv_.gross));
    down(1, 0, p().CONDENSKI + p().ELITBE);
    down(1, 52, "MINDÖSSZESEN "_cp);
    at(77, amount(inv_.gross));
  }
  down(2, 19,
       "azaz " + std::string(inv_.gross.is_negative() ? "-" : "") +
           AZAZ(inv_.gross.abs().truncate(0)) + " Ft");
  payable();
}

void InvoiceCopy::payable() {
  const bool cash = inv_.payment == 'P';
  if (setup_.MUEV >= "2021") {
    const Decimal rounded = OTKEREK(inv_.gross, setup_.MUEV, setup_.HO);
    if (cash && rounded != inv_.gross) {
      down(2, 50, "Fizetendő"_cp);
      at(77, amount(rounded));
    }
    return;
  }
  const Decimal& tax = inv_.spirit_tax;
  const Decimal due = inv_.gross + tax;
  if (!tax.is_zero()) {
    down(2, 52, "  + Szeszadó:"_cp);
    at(77, amount(tax));
  }
  const Decimal rounded = OTKEREK(due, setup_.MUEV, setup_.HO);
  if (cash && (rounded != due || !tax.is_zero())) {
    down(2, 52, "   Fizetendő:"_cp);
    at(77, amount(rounded));
  } else if (!cash && !tax.is_zero()) {
    down(2, 52, "   Fizetendő:"_cp);
    at(77, amount(due));
  }
}

void InvoiceCopy::closing() {
  out_.write(p().CONDENSKI + p().ELITBE);
  const std::vector<std::string> remark = remark_lines(inv_.remark);
  down(2, 0, "       " + remark.front());
  for (std::size_t i = 1; i < remark.size(); ++i) down(1, 0, "       " + remark[i]);
  if (inv_.reverse_charge) {
    down(2, 7,
         "Az ÁFA tv. 142.§ (1) bekezdése szerint a számla  áthárított adót nem tartalmazhat,"_cp);
    down(1, 7,
         "az adót a termék beszerzője, szolgáltatás igénybe vevője fizeti. Fordított adózás."_cp);
    down(1, 0, "");
  }
  const std::string& user = setup_.SZAMLAZTA;
  if (!user.empty()) {
    const int end = user.size() <= 20 ? 85 : 90;
    down(3, end + 1 - static_cast<int>(user.size()), user);
  }
  const int ESOR = setup_.company.ESOR;
  if (ESOR > 1) {
    out_.say(ESOR, 0, p().ELITKI + p().CONDENSBE);
    at(5, setup_.ENTPRV + p().CONDENSKI);
  }
  out_.eject();
}

}  // namespace dz::invoice
