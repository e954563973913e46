// The J16 settlement of a period (NAV_J16): the printed certificates of the
// period in certificate-number order, the used ones in ranges and the
// cancelled ones each on its own, kept in the work tables j16_1 and j16_2 of
// the year, printed (napili.prn), written for the form filler and offered
// for import.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "excise/form_filler.h"
#include "excise/j16_settlement.h"
#include "excise/period_question.h"
#include "excise/return_filer.h"
#include "excise/returns.h"
#include "master/table_place.h"
#include "register/job_record.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"
#include "xbase/table.h"

namespace dz::excise {

namespace {

// "Időszak:" and two empty dates.
constexpr PeriodQuestion kJ16Period{"Időszak:"_cp, 0, 9, 20, false, "NAV_J16"};

using data::divavo;

constexpr int kCertificateOrder = 3;
constexpr int kLineWidth = 78;
constexpr int kRangeCol = 8;

struct Certificates {
  std::vector<std::string> used;
  std::vector<std::string> cancelled;
};

// The printed certificates of the period, in certificate-number order.
Certificates certificates_of(const data::DataSession& data, Period period) {
  const data::TypedTable<divavo> t = data::area_table<divavo>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kCertificateOrder);
  Certificates found;
  for (t->go_top(); !t->eof(); t->skip()) {
    if (t->deleted()) continue;
    const reg::Job job = reg::read_job(t);
    if (!job.printed || job.certified < period.first || job.certified > period.last) continue;
    (job.cancelled() ? found.cancelled : found.used).push_back(job.certificate);
  }
  return found;
}

// A work table of the year: each range's first number in SZARMIG, its last
// in AVBIZSZAM.
void keep_ranges(const session::Session& s, std::string_view name,
                 const std::vector<CertificateRange>& ranges) {
  const std::filesystem::path file = s.paths.year / (std::string(name) + ".dbf");
  xbase::Table::create(file,
                       {{"SZARMIG", xbase::FieldType::kCharacter, divavo::SZARMIG.width},
                        {"AVBIZSZAM", xbase::FieldType::kCharacter, divavo::AVBIZSZAM.width}});
  xbase::Table::OpenResult opened = xbase::Table::open(file, xbase::Access::kExclusive);
  if (!opened.table) throw std::runtime_error(opened.message);
  for (const CertificateRange& r : ranges) {
    opened.table->append_blank();
    opened.table->put("SZARMIG", xbase::Value(r.first));
    opened.table->put("AVBIZSZAM", xbase::Value(r.last));
  }
  opened.table->commit();
}

std::string period_text(Period period) {
  return period.first.to_string() + "-" + period.last.to_string();
}

void print_ranges(report::PagedRows& rows, const std::vector<CertificateRange>& ranges) {
  for (const CertificateRange& r : ranges) {
    rows.skip();
    rows.row(kRangeCol, std::string(trim(r.first)) + " - " + std::string(trim(r.last)));
  }
}

void print_settlement(session::Session& s, Period period, const std::vector<CertificateRange>& used,
                      const std::vector<CertificateRange>& cancelled) {
  const session::Destination to = session::ANYOMKER(s.kit);
  report::ListPage page;
  session::open_list(s, page, "napili", kLineWidth);
  const std::string dates = period_text(period);
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) {
    session::FEJ0(s, p, std::string("Felhasznált okmány sorszámtartományok  "_cp) + dates);
  });
  print_ranges(rows, used);
  const std::string storno = std::string("Sztornózott okmány sorszámtartományok  "_cp) + dates;
  rows.skip(3);
  rows.row(static_cast<int>((kLineWidth - storno.size()) / 2), storno);
  print_ranges(rows, cancelled);
  rows.row(0, "");
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace

void NAV_J16(session::Session& s) {
  session::CallLevel level("NAV_J16");
  const std::optional<Period> period = ask_period(s, kJ16Period, {});
  if (!period) return;
  const Certificates found = certificates_of(s.data, *period);
  const std::vector<CertificateRange> used = certificate_ranges(found.used, s.year.SBB);
  const std::vector<CertificateRange> cancelled = single_ranges(found.cancelled);
  keep_ranges(s, "j16_1", used);
  keep_ranges(s, "j16_2", cancelled);
  if (used.empty()) {
    s.kit.ALU("Nincs! " + period_text(*period));
    return;
  }
  print_settlement(s, *period, used, cancelled);

  const std::string name = j16_file_name(s.company.CKONYVTAR, period->first);
  const std::filesystem::path file = return_file(s.paths, "NAV_J16", s.identity.MUEV, name);
  const FormImport form = j16_form(s.company, s.workstation.FHADOAZ, *period, used, cancelled);
  if (!write_return_file(file, import_document(form))) {
    s.kit.ALU(std::string("Nem írható: "_cp) + name);
    return;
  }
  ANYK_IND(s, file);
}

}  // namespace dz::excise
