#include "register/job_figures.h"

#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/fee_item.h"
#include "register/figures_display.h"
#include "register/household.h"

namespace dz::reg {

using data::divavo;
using data::konst;
using Number = data::Field<divavo, xbase::FieldType::kNumeric>;

namespace {

// The fields of one run and of one released line.
struct RunFields {
  Number opening, closing, strength, litres, hlf;
};
constexpr RunFields kRuns[] = {
    {divavo::MKEZD1, divavo::MZARO1, divavo::FSZ1, divavo::FLIT1, divavo::FHLF1},
    {divavo::MKEZD2, divavo::MZARO2, divavo::FSZ2, divavo::FLIT2, divavo::FHLF2},
};
struct ReleaseFields {
  Number strength, litres, hlf;
};
constexpr ReleaseFields kReleases[] = {
    {divavo::V_SZ1, divavo::KI_L1, divavo::KI_HLF1},
    {divavo::V_SZ2, divavo::KI_L2, divavo::KI_HLF2},
};

const RunFields& run(int line) {
  return kRuns[line - 1];
}

void released_line(session::Session& s, int line) {
  data::RecordBuffer& b = s.buffer();
  const ReleaseFields& f = kReleases[line - 1];
  b.set(f.hlf, hlf(b[f.litres], b[f.strength]));
  show_released_hlf(s, line, b[f.hlf]);
}

// A job whose certificate was printed by this version keeps its figures.
bool frozen(const data::RecordBuffer& b) {
  return !trim(b[divavo::NY]).empty() && !trim(b[divavo::VRZ]).empty();
}

JobQuantities quantities(const data::RecordBuffer& b) {
  return {b[divavo::KI_L1] + b[divavo::KI_L2], b[divavo::KI_HLF1] + b[divavo::KI_HLF2],
          std::string(trim(b[divavo::UST1]))};
}

FeeTerms fee_terms(const session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  FeeTerms terms;
  terms.per_unit = b[konst::FOZDIJ];
  terms.second_per_unit = b[konst::FOZDIJ2];
  terms.second_still = std::string(trim(b[konst::UST]));
  terms.combined = b[konst::BRUDIJ];
  terms.unit = fee_unit(s.data);
  terms.item01_vat_percent = fee_item_vat_percent(s.data);
  return terms;
}

TaxRates tax_rates(const data::RecordBuffer& b) {
  return {b[konst::KSZADO], b[konst::NSZADO]};
}

JobFigures fresh_figures(session::Session& s) {
  data::RecordBuffer& b = s.buffer();
  const JobQuantities job = quantities(b);
  const RateSplit used = household_of_job(s.data).use();
  const JobMoney money = job_money(job, b[divavo::ERTK], used.reduced, tax_rates(b), fee_terms(s));
  b.set(divavo::KIGHLF, used.reduced);
  b.set(divavo::NIGHLF, used.general);
  b.set(divavo::KDVHLF, money.split.reduced);
  b.set(divavo::NRMHLF, money.split.general);
  b.set(divavo::SZESZADO, money.tax);
  b.set(divavo::BFOZDIJ, money.fee.fee);
  if (money.fee.item01_net_price) set_fee_item_price(s, *money.fee.item01_net_price);
  return {job.released_litres, job.released_hlf,  used,      money.split,
          money.reduced_tax,   money.general_tax, money.tax, money.fee.fee};
}

JobFigures stored_figures(const session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  const JobQuantities job = quantities(b);
  const RateSplit split{b[divavo::KDVHLF], b[divavo::NRMHLF]};
  const TaxRates rates = tax_rates(b);
  return {job.released_litres,
          job.released_hlf,
          {b[divavo::KIGHLF], b[divavo::NIGHLF]},
          split,
          rate_tax(rates.reduced, split.reduced),
          rate_tax(rates.general, split.general),
          b[divavo::SZESZADO],
          b[divavo::BFOZDIJ]};
}

}  // namespace

void FLSZAM(session::Session& s, int line) {
  data::RecordBuffer& b = s.buffer();
  const RunFields& f = run(line);
  if (b[f.litres].is_zero() && b[f.closing] > b[f.opening])
    b.set(f.litres, b[f.closing] - b[f.opening]);
}

void SZHLF(session::Session& s, int line) {
  data::RecordBuffer& b = s.buffer();
  const RunFields& f = run(line);
  b.set(f.hlf, hlf(b[f.litres], b[f.strength]));
  if (meter_litres(b[f.opening], b[f.closing]) != b[f.litres])
    s.kit.ALU("Mérőóra liter<>beírt liter!"_cp);
}

void SZKI1(session::Session& s) {
  released_line(s, 1);
}

void SZKI2(session::Session& s) {
  released_line(s, 2);
}

void household_so_far(session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  show_household_use(s, frozen(b) ? b[divavo::KIGHLF] : household_of_job(s.data).use().reduced);
}

void SZIGO(session::Session& s) {
  const JobFigures figures = frozen(s.buffer()) ? stored_figures(s) : fresh_figures(s);
  show_figures(s, figures);
  if (exceeds_allowance(figures.split, figures.released_hlf, s.buffer()[divavo::ERTK]))
    s.kit.ALU("Túllépte a kedvezményes adózást!"_cp);
}

}  // namespace dz::reg
