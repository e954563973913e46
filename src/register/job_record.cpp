#include "register/job_record.h"

#include "core/text.h"

namespace dz::reg {

using data::divavo;

namespace {

using Text = data::Field<divavo, xbase::FieldType::kCharacter>;
using Number = data::Field<divavo, xbase::FieldType::kNumeric>;
using Day = data::Field<divavo, xbase::FieldType::kDate>;

struct LineFields {
  Text kind;
  Number mash;
  Day started;
  Text start_time;
  Day finished;
  Text end_time, meter;
  Number meter_start, meter_end, distilled, destroyed, bought, litres, strength, released;
};

constexpr LineFields kLines[] = {
    {divavo::CEFREP1, divavo::CEFL1, divavo::FKEZD1, divavo::FKORA1, divavo::FVEGD1, divavo::FVORA1,
     divavo::MERO1, divavo::MKEZD1, divavo::MZARO1, divavo::FHLF1, divavo::SEMMI1, divavo::VASAR1,
     divavo::KI_L1, divavo::V_SZ1, divavo::KI_HLF1},
    {divavo::CEFREP2, divavo::CEFL2, divavo::FKEZD2, divavo::FKORA2, divavo::FVEGD2, divavo::FVORA2,
     divavo::MERO2, divavo::MKEZD2, divavo::MZARO2, divavo::FHLF2, divavo::SEMMI2, divavo::VASAR2,
     divavo::KI_L2, divavo::V_SZ2, divavo::KI_HLF2},
};

MashLine read_line(const data::TypedTable<divavo>& t, const LineFields& f) {
  return {t[f.kind],      t[f.mash],   t[f.started],     t[f.start_time], t[f.finished],
          t[f.end_time],  t[f.meter],  t[f.meter_start], t[f.meter_end],  t[f.distilled],
          t[f.destroyed], t[f.bought], t[f.litres],      t[f.strength],   t[f.released]};
}

constexpr int kReceiptOrder = 1;

// The register's order comes back, and the register stands on its first job.
class BackToFirstJob {
 public:
  explicit BackToFirstJob(xbase::Table& t) : t_(t), order_(t.order()) {}
  ~BackToFirstJob() {
    t_.set_order(order_);
    t_.go_top();
  }
  BackToFirstJob(const BackToFirstJob&) = delete;
  BackToFirstJob& operator=(const BackToFirstJob&) = delete;

 private:
  xbase::Table& t_;
  int order_;
};

}  // namespace

bool MashLine::has_kind() const {
  return !trim(kind).empty();
}

Job read_job(const data::TypedTable<divavo>& t) {
  Job job;
  job.receipt = t[divavo::AVBIZSZAM];
  job.received = t[divavo::AVDATUM];
  job.certificate = t[divavo::SZARMIG];
  job.certified = t[divavo::SZARMDAT];
  job.printed = t[divavo::NY] == "I";
  job.invoice = t[divavo::SZAMSZAM];
  job.customer = t[divavo::VSZKOD];
  job.lines = {read_line(t, kLines[0]), read_line(t, kLines[1])};
  job.reduced = t[divavo::KDVHLF];
  job.general = t[divavo::NRMHLF];
  job.tax = t[divavo::SZESZADO];
  job.fee = t[divavo::BFOZDIJ];
  job.returned = t[divavo::SZARVDAT];
  job.earlier = t[divavo::ESZARMI];
  return job;
}

void for_each_job(xbase::Table& t, const std::function<void(const Job&)>& visit) {
  const BackToFirstJob back(t);
  t.set_order(kReceiptOrder);
  const data::TypedTable<divavo> jobs(t);
  for (t.go_top(); !t.eof(); t.skip())
    if (!t.deleted()) visit(read_job(jobs));
}

}  // namespace dz::reg
