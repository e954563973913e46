#include "register/mash_receipt.h"

#include <string>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/job_documents.h"
#include "report/list_file.h"
#include "session/report_output.h"

namespace dz::reg {

using data::divavo;
using data::konst;

namespace {

constexpr int kWidth = 96;
constexpr int kRight = kWidth - 1;  // the closing bars
constexpr int kMashColumn = 60;

// What the receipt prints of the job and of those it names.
struct Receipt {
  std::string number;
  Date date;
  std::string mash1, mash2;
  Decimal quantity1, quantity2;
  std::string agent;  // as stored: blanks when none
  JobCustomer customer;
  std::string company;
  Distillery distillery;
};

Receipt receipt_of(const session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  return {b[divavo::AVBIZSZAM],
          b[divavo::AVDATUM],
          b[divavo::CEFREP1],
          b[divavo::CEFREP2],
          b[divavo::CEFL1],
          b[divavo::CEFL2],
          pad_right(b[divavo::MEGBIZOTT], divavo::MEGBIZOTT.width),
          job_customer(s.data, b[divavo::VSZKOD]),
          s.company.CEGN,
          distillery_of(s.company)};
}

// The head of a copy: the mash on the right, the distillery on the left.
void head(FormLines& l, const Receipt& r) {
  l.next().at(0, l.rule(kWidth));
  l.next()
      .bar(0, std::string(" Azonosító szám: "_cp) + r.number)
      .bar(kMashColumn, FormLines::centred("Átadott/átvett gyümölcscefre"_cp, 34))
      .bar(kRight);
  l.next()
      .bar(0, l.rule(kMashColumn - 1))
      .bar(kMashColumn, "sor-   megnevezés     mennyisége"_cp)
      .bar(kRight);
  l.next().bar(0).bar(kMashColumn, "szám     (fajta)       kg vagy l"_cp).bar(kRight);
  l.next()
      .bar(0, fit(std::string(" Bérfőző szeszfőzde: "_cp) + r.company, kMashColumn - 1))
      .bar(kMashColumn, " 1.    " + r.mash1)
      .at(87, format(Value(r.quantity1), "9999"))
      .bar(kRight);
  l.next()
      .bar(0, fit(std::string(" Címe: "_cp) + r.distillery.address, kMashColumn - 1))
      .bar(kMashColumn, " 2.    " + r.mash2)
      .at(87, format(Value(r.quantity2), "@Z 9999"))
      .bar(kRight);
  l.next().bar(0, l.rule(kWidth - 2)).bar(kRight);
}

// The declarations of the customer and of the agent, and the signatures.
void declarations(FormLines& l, const Receipt& r) {
  const bool agent = !trim(r.agent).empty();
  const std::string nobody(30, ' ');
  const std::string customer = pad_right(r.customer.name, 30);
  const std::string_view lines[] = {
      " gyümölcscefre nem tartalmaz mesterséges vagy természetes eredetű cukorból, izocukorból vagy"_cp,
      " mézből  származó alkoholt, illetve a gyümölcstermesztő háztartás  gyümölcstermő  területtel"_cp,
      " (gyümölcsös, gyümölcsfa) rendelkezik, amelynek 18 év feletti tagja vagyok.  A tárgyévben sem"_cp,
      " én, sem a velem egy háztartásban élők nem állítottak elő magánfőzésben párlatot."_cp,
  };
  l.next()
      .bar(0, " 1.  " + (agent ? std::string() : customer) +
                  std::string("bérfőzető kijelentem,  hogy az általam  átadott  kierjedt"_cp))
      .bar(kRight);
  for (const std::string_view line : lines) l.next().bar(0, line).bar(kRight);
  l.next().bar(0).bar(kRight);
  l.next()
      .bar(0, " 2.  " + (agent ? r.agent : nobody) + std::string("megbízott kijelentem, hogy "_cp) +
                  (agent ? customer : nobody))
      .bar(kRight);
  l.next()
      .bar(
          0,
          " 18 év feletti bérfőzető által átadott, 1. szerint irásba foglalt nyilatkozatát a szeszfőzde"_cp)
      .bar(kRight);
  l.next().bar(0, " felelős vezetőjének átadtam."_cp).bar(kRight);
  l.next().bar(0, " " + r.distillery.place + ", " + r.date.to_string()).bar(kRight);
  l.next().bar(0).bar(kRight);
  l.next()
      .bar(0)
      .at(30, std::string("felelős vezető"_cp) + std::string(25, ' ') +
                  std::string("bérfőzető vagy megbízott"_cp))
      .bar(kRight);
  l.next().at(0, l.rule(kWidth));
}

void copy(FormLines& l, const Receipt& r, int copy) {
  if (copy == 1) {
    l.row(0);
  } else {
    std::string cut;
    for (int i = 0; i < 31; ++i) cut += "-  ";
    l.next().at(0, cut + "- -");
    l.row(l.out().row() + 2);
  }
  l.at(0, report::copy_designation(copy)).at(34, "GYÜMÖLCSCEFRE ÁTVÉTELI ELISMERVÉNY"_cp);
  head(l, r);
  declarations(l, r);
}

}  // namespace

void ATVETELI(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const session::Destination to = session::ANYOMKER(s.kit);
  const Receipt receipt = receipt_of(s);
  report::ListPage page;
  session::open_list(s, page, "atvete", kWidth);
  page.out.say(0, 0, s.printer.ELITBE + s.printer.DUPLEXKI);
  FormLines lines(page.out, s.printer);
  const int count = copies(s.buffer()[konst::AVBP]);
  for (int c = 1; c <= count; ++c) copy(lines, receipt, c);
  page.out.write(s.printer.ELITKI + std::string(escp::kPortrait));
  const std::string name = session::close_list(page);
  session::KINYOM(s, name, to);
  screen.restore(saved);
}

}  // namespace dz::reg
