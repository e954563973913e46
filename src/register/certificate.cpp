#include "register/certificate.h"

#include <string>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"
#include "register/job_documents.h"
#include "register/locked_write.h"
#include "register/spirit_tax.h"
#include "report/list_file.h"
#include "session/report_output.h"

namespace dz::reg {

using data::divavo;
using data::konst;

namespace {

constexpr int kWidth = 131;
constexpr int kRight = kWidth - 1;  // the closing bars
constexpr int kTaxColumn = 99;

std::string text(std::string_view cp852) {
  return std::string(cp852);
}

std::string number(Decimal value, std::string_view picture) {
  return format(Value(value), picture);
}

// One distilling run of the production record.
struct Run {
  Date start, end;
  std::string start_time, end_time, meter;
  Decimal opening, closing, strength, litres, hlf, destroyed, bought;
};

// One released line of the certificate.
struct Release {
  std::string mash, tariff;
  Decimal read_strength, temperature, real_strength, litres, hlf;
};

struct Certificate {
  std::string receipt, number, earlier;
  Date date;
  Run runs[2];
  Release releases[2];
  std::string remark;
  Decimal water1, water2;
  RateSplit household;  // KIGHLF, NIGHLF
  RateSplit split;      // KDVHLF, NRMHLF
  Decimal for_sale;
  TaxRates rates;
  JobCustomer customer;
  std::string company, excise;
  Distillery distillery;
};

Run run_of(const data::RecordBuffer& b, int line) {
  if (line == 1)
    return {b[divavo::FKEZD1], b[divavo::FVEGD1], b[divavo::FKORA1], b[divavo::FVORA1],
            b[divavo::MERO1],  b[divavo::MKEZD1], b[divavo::MZARO1], b[divavo::FSZ1],
            b[divavo::FLIT1],  b[divavo::FHLF1],  b[divavo::SEMMI1], b[divavo::VASAR1]};
  return {b[divavo::FKEZD2], b[divavo::FVEGD2], b[divavo::FKORA2], b[divavo::FVORA2],
          b[divavo::MERO2],  b[divavo::MKEZD2], b[divavo::MZARO2], b[divavo::FSZ2],
          b[divavo::FLIT2],  b[divavo::FHLF2],  b[divavo::SEMMI2], b[divavo::VASAR2]};
}

Release release_of(const session::Session& s, int line) {
  const data::RecordBuffer& b = s.buffer();
  if (line == 1)
    return {b[divavo::CEFREP1], tariff_of(s.data, b[divavo::CEFREP1]),
            b[divavo::L_SZ1],   b[divavo::L_C1],
            b[divavo::V_SZ1],   b[divavo::KI_L1],
            b[divavo::KI_HLF1]};
  return {b[divavo::CEFREP2], tariff_of(s.data, b[divavo::CEFREP2]),
          b[divavo::L_SZ2],   b[divavo::L_C2],
          b[divavo::V_SZ2],   b[divavo::KI_L2],
          b[divavo::KI_HLF2]};
}

Certificate certificate_of(const session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  Certificate c;
  c.receipt = b[divavo::AVBIZSZAM];
  c.number = b[divavo::SZARMIG];
  c.earlier = b[divavo::ESZARMI];
  c.date = b[divavo::SZARMDAT];
  c.runs[0] = run_of(b, 1);
  c.runs[1] = run_of(b, 2);
  c.releases[0] = release_of(s, 1);
  c.releases[1] = release_of(s, 2);
  c.remark = trim(b[divavo::TNMEGJ]);
  c.water1 = b[divavo::VIZ1];
  c.water2 = b[divavo::VIZ2];
  c.household = {b[divavo::KIGHLF], b[divavo::NIGHLF]};
  c.split = {b[divavo::KDVHLF], b[divavo::NRMHLF]};
  c.for_sale = b[divavo::ERTK];
  c.rates = {b[konst::KSZADO], b[konst::NSZADO]};
  c.customer = job_customer(s.data, b[divavo::VSZKOD]);
  c.company = s.company.CEGN;
  c.excise = s.company.CJOVED;
  c.distillery = distillery_of(s.company);
  return c;
}

// ---- the production record (rows 1 to 14) ---------------------------------

void run_lines(FormLines& l, const Run& run, int line) {
  const bool first = line == 1;
  const char* reading = first ? "999999" : "@Z 999999";
  const char* hlf = first ? "@E 999.9" : "@EZ 999.9";
  l.next()
      .bar(0, " " + std::to_string(line) + ".   " + run.start.to_string() + "   " +
                  time_text(run.start_time))
      .bar(40, "  " + run.meter + "   " + number(run.opening, reading))
      .bar(65)
      .bar(kTaxColumn)
      .bar(116)
      .bar(kRight);
  l.next()
      .bar(0, std::string(6, ' ') + run.end.to_string() + "   " + time_text(run.end_time))
      .bar(40, std::string(10, ' ') + number(run.closing, reading))
      .bar(65, "  " + number(run.strength, hlf) + std::string(6, ' ') + number(run.litres, hlf) +
                   "   " + number(run.hlf, hlf))
      .bar(kTaxColumn, "  " + number(run.destroyed, hlf))
      .bar(116, "  " + number(run.bought, hlf))
      .bar(kRight);
}

std::string remarks(const Certificate& c) {
  std::string line = text(" Megjegyzések: "_cp) + c.remark;
  if (c.water1.is_zero()) return line;
  line += text("; hígítás vízzel: "_cp) + number(c.water1, "@EZ 99.99") + " l";
  if (!c.water2.is_zero()) line += text("; és "_cp) + number(c.water2, "@EZ 99.99") + " l";
  return line;
}

void production_record(FormLines& l, const Certificate& c, int copy) {
  l.row(1).at(0, report::copy_designation(copy)).at(55, "TERMELÉSI NYILVÁNTARTÁS"_cp);
  l.next().at(0, l.rule(kWidth));
  l.next()
      .bar(0, text(" Gyümölcscefre átvétel azonosító: "_cp) + c.receipt)
      .bar(kTaxColumn, text(" Azonosító szám: "_cp) + c.number)
      .bar(kRight);
  l.next().bar(0, l.rule(kWidth - 2)).bar(kRight);
  l.next()
      .bar(0, "Sor        Durezezi")
      .bar(40, "   Szeszmérőgép"_cp)
      .bar(65, " Előállított bérfőzött párlat"_cp)
      .bar(kTaxColumn, "   Adózatlanul"_cp)
      .bar(116, " Adózatlanul"_cp)
      .bar(kRight);
  l.next()
      .bar(0, "     megkezdése/befejezése"_cp)
      .bar(40, " száma  kezdő/záró"_cp)
      .bar(65, "  valódi      mennyisége"_cp)
      .bar(kTaxColumn, " megsemmisített"_cp)
      .bar(116, " megvásárolt"_cp)
      .bar(kRight);
  l.next()
      .bar(0, "                     óra"_cp)
      .bar(40, "          óraállás"_cp)
      .bar(65, " szeszfoka  literben hlf-ban")
      .bar(kTaxColumn, "  párlat hlf"_cp)
      .bar(116, "  párlat hlf"_cp)
      .bar(kRight);
  run_lines(l, c.runs[0], 1);
  run_lines(l, c.runs[1], 2);
  l.next().bar(0, l.rule(kWidth - 2)).bar(kRight);
  l.next().bar(0, fit(remarks(c), kRight - 1)).bar(kRight);
  l.next().at(0, l.rule(kWidth));
}

// ---- the certificate (from row 17) ------------------------------------------

void parties(FormLines& l, const Certificate& c, int copy) {
  constexpr std::size_t kRoom = 64;  // between two bars
  l.row(17)
      .at(0, report::copy_designation(copy))
      .at(60, "SZÁRMAZÁSI IGAZOLVÁNY"_cp)
      .at(kTaxColumn, text("3. Azonosító szám: "_cp) + c.number);
  l.next().at(0, l.rule(kWidth));
  l.next()
      .bar(0, text(" 1. Bérfőző szeszfőzde: "_cp) + c.company)
      .bar(65, text(" 5. Bérfőzető neve: "_cp) + c.customer.name)
      .bar(kRight);
  l.next()
      .bar(0, text(" 4. Jövedéki száma: "_cp) + c.excise)
      .bar(65, text(" 2. Adóazonosító jele: "_cp) + c.customer.tax_number)
      .bar(kRight);
  l.next()
      .bar(0, fit(text(" 6. Címe: "_cp) + c.distillery.address, kRoom))
      .bar(65, fit(text(" 7. Lakóhelye: "_cp) + c.customer.place + " " + c.customer.street, kRoom))
      .bar(kRight);
  l.next().bar(0, l.rule(kWidth - 2)).bar(kRight);
}

void release_line(FormLines& l, const Release& r, int line) {
  const bool first = line == 1;
  const std::string gap(9, ' ');
  l.next()
      .bar(0, " " + std::to_string(line) + ".   " + r.mash + "  " + r.tariff)
      .at(38, number(r.read_strength, first ? "@E 99.9" : "@EZ 99.9") + gap +
                  number(r.temperature, first ? "@E 99.9" : "@EZ 99.9") + gap +
                  number(r.real_strength, first ? "@E 99.99" : "@EZ 99.99") + gap +
                  number(r.litres, first ? "@E 999.9" : "@EZ 999.9") + std::string(7, ' ') +
                  number(r.hlf, first ? "@E 999.9" : "@EZ 999.9"));
  if (first)
    l.bar(kTaxColumn, l.rule(29));
  else
    l.bar(kTaxColumn);
  l.bar(kRight);
}

void released_spirit(FormLines& l, const Certificate& c) {
  l.next()
      .bar(0, "Sor-" + FormLines::centred("Bérfőzetőnek kiadott bérfőzött párlat"_cp, 94))
      .bar(kTaxColumn, text(" 22. Eredeti származási ig.:"_cp))
      .bar(kRight);
  l.next()
      .bar(0, text("szám  Megnevezése,    KN kódja"_cp))
      .at(33, " leolvasott    hőmérsék-      valódi            mennyisége"_cp)
      .bar(kTaxColumn, "     " + c.earlier)
      .bar(kRight);
  l.next()
      .bar(0, text("       fajtája"_cp))
      .at(33, " szeszfoka      lete  C      szeszfoka      literben     hlf-ban")
      .bar(kTaxColumn)
      .bar(kRight);
  release_line(l, c.releases[0], 1);
  release_line(l, c.releases[1], 2);
  const Release(&r)[2] = c.releases;
  l.next()
      .bar(0)
      .at(67, text("összesen: "_cp) + number(r[0].litres + r[1].litres, "@E 9999.9") +
                  std::string(6, ' ') + number(r[0].hlf + r[1].hlf, "@E 9999.9"))
      .bar(kTaxColumn, FormLines::centred("  Bérfőzési szeszadó"_cp, 29))
      .bar(kRight);
}

void tax(FormLines& l, const Certificate& c) {
  const std::string rule = l.rule(kTaxColumn - 1);
  const std::string hlf_gap = "  ";
  l.next().bar(0, rule).bar(kTaxColumn, text("      mértéke      összege"_cp)).bar(kRight);
  l.next()
      .bar(0,
           "25. Bérfőzető háztartása számára e származási igazolvány kiadásáig a tárgyévben a "_cp)
      .bar(kTaxColumn, "      (Ft/hlf)        (Ft)")
      .bar(kRight);
  l.next()
      .bar(0, "    Jöt. 132. § (2) a) aa) szerinti adómértékkel kiadott párlat mennyisége:"_cp)
      .at(87, hlf_gap + number(c.household.reduced, "@E 9999.9"))
      .bar(kTaxColumn)
      .bar(kRight);
  l.next()
      .bar(0, rule)
      .bar(kTaxColumn,
           text("      33. összesen: "_cp) + number(spirit_tax(c.split, c.rates), "999999"))
      .bar(kRight);
  std::string ticks = text("─"_cp);
  for (int i = 0; i < 14; ++i) ticks += text(" ─"_cp);
  l.next()
      .bar(
          0,
          "26. Bérfőzető számára származási igazolvány kiadásával egyidejűleg a Jöt. 132.§ (2) a)"_cp)
      .bar(kTaxColumn, ticks)
      .bar(kRight);
  const auto rate_line = [&](Decimal rate, Decimal hlf) {
    return std::string(6, ' ') + number(rate, "@E 9999.99") + std::string(7, ' ') +
           number(rate_tax(rate, hlf), "999999");
  };
  l.next()
      .bar(0, "    aa) szerinti adómértékkel kiadott párlat mennyisége:"_cp)
      .at(87, hlf_gap + number(c.split.reduced, "@E 9999.9"))
      .bar(kTaxColumn, rate_line(c.rates.reduced, c.split.reduced))
      .bar(kRight);
  l.next().bar(0, rule).bar(kTaxColumn, l.rule(3)).at(127, l.rule(3)).bar(kRight);
  l.next()
      .bar(0, "29. A Jöt. 132.§ (2) a) ab) vagy b) alá tartozó párlat:"_cp)
      .at(87, hlf_gap + number(c.split.general, "@E 9999.9"))
      .bar(kTaxColumn, rate_line(c.rates.general, c.split.general))
      .bar(kRight);
  l.next().bar(0, l.rule(kWidth - 2)).bar(kRight);
}

void declaration(FormLines& l, const Certificate& c) {
  const auto hlf = [](Decimal value) { return text(trim(number(value, "@E 9999.9"))); };
  l.next()
      .bar(
          0,
          "34. Kijelentem, hogy e származási igazolvány kiadásáig, tárgyévben én és a velem egy háztartásban élők a Jöt. 132.§ (2) a) aa) "_cp)
      .bar(kRight);
  l.next()
      .bar(0, text("szerinti adómértékkel összesen "_cp) + hlf(c.household.reduced) +
                  text(" hlf, a Jöt. 132.§ (2) a) ab) szerinti adómértékkel "_cp) +
                  hlf(c.household.general) + text(" hlf bérfőzésből származó párlatot"_cp))
      .bar(kRight);
  l.next()
      .bar(0, text("vettünk át. Az átvételre kerülő párlatból "_cp) +
                  text(trim(number(c.for_sale, "@E 99.9"))) + text(" hlf kívánok"_cp))
      .bar(kRight);
  l.next().bar(0, "a Jöt. 71.§ b) szerint értékesíteni. A tárgyévben"_cp).bar(kRight);
  l.next().bar(0, "sem én, sem a velem egy háztartásban élők"_cp).bar(kRight);
  const std::string signed_at = ",  " + c.date.to_string();
  const std::string closing = text("nem állítottak elő magánfőzésben párlatot."_cp) + "     ";
  const std::size_t room = 79 - closing.size() - signed_at.size();
  l.next()
      .bar(0, closing + fit(c.distillery.place, room) + signed_at)
      .at(80, "bérfőzető/megbízott               felelős vezető"_cp)
      .bar(kRight);
  l.next().at(0, l.rule(kWidth));
}

void certificate(FormLines& l, const Certificate& c, int copy) {
  parties(l, c, copy);
  released_spirit(l, c);
  tax(l, c);
  declaration(l, c);
}

// The job is found by its receipt number, whatever record the register
// stands on, and the register is left there.
void mark_printed(session::Session& s) {
  s.buffer().set(divavo::NY, std::string("I"));
  data::TypedTable<divavo> jobs = data::area_table<divavo>(s.data);
  const master::TablePlace kept(jobs.table());
  jobs->set_order(1);
  if (!jobs->seek(s.buffer()[divavo::AVBIZSZAM])) return;
  write_locked(s, divavo::kArea, [&](xbase::Table&) { jobs.put(divavo::NY, std::string("I")); });
}

}  // namespace

void SZARMAZASI(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const session::Destination to = session::ANYOMKER(s.kit);
  const Certificate c = certificate_of(s);
  report::ListPage page;
  session::open_list(s, page, "szarma", kWidth);
  page.out.say(0, 0, std::string(escp::kLandscape) + s.printer.DUPLEXKI + s.printer.ELITBE);
  FormLines lines(page.out, s.printer);
  const int count = copies(s.buffer()[konst::SZIP]);
  for (int copy = 1; copy <= count; ++copy) {
    if (copy > 1) production_record(lines, c, copy);
    certificate(lines, c, copy);
  }
  page.out.write(s.printer.ELITKI + std::string(escp::kPortrait));
  const std::string name = session::close_list(page);
  // Paper and PDF are both the document handed out, so either freezes the
  // job; a look on the screen, or no destination, leaves it open.
  if (to == session::Destination::kPrinter || to == session::Destination::kPdf) mark_printed(s);
  session::KINYOM(s, name, to);
  screen.restore(saved);
}

}  // namespace dz::reg
