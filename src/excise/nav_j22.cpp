// The J22 return of a day (NAV_J22): the jobs whose certificate bears the
// day, in receipt-number order, one sheet each, then the offer to import.
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "excise/form_filler.h"
#include "excise/j22_return.h"
#include "excise/return_filer.h"
#include "excise/period_question.h"
#include "excise/returns.h"
#include "master/table_place.h"
#include "register/job_record.h"
#include "session/session_error.h"

namespace dz::excise {

namespace {

using data::divavo;
using data::vevo;

constexpr int kCustomerOrder = 1;

std::string trimmed(std::string_view text) {
  return std::string(trim(text));
}

J22Customer customer_of(const data::DataSession& data, std::string_view code) {
  const data::TypedTable<vevo> t = data::area_table<vevo>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kCustomerOrder);
  const std::string key = pad_right(trim(code), static_cast<std::size_t>(vevo::VSZKOD.width));
  if (trim(code).empty() || !t->seek(key)) return {};
  return {trimmed(t[vevo::ADOSZAM]), trimmed(t[vevo::VSZNEV]), trimmed(t[vevo::IRSZAM]),
          trimmed(t[vevo::HELYSEG]), trimmed(t[vevo::UTCA]),   trimmed(t[vevo::KOZTERJ]),
          trimmed(t[vevo::HAZSZAM])};
}

J22Run run_of(const reg::MashLine& l) {
  return {trimmed(l.kind), l.mash,       l.strength, l.litres,         l.released,    l.started,
          l.finished,      l.start_time, l.end_time, trimmed(l.meter), l.meter_start, l.meter_end};
}

J22Job job_of(const data::DataSession& data, const reg::Job& j, Decimal KIGHLF) {
  J22Job job;
  job.SZARMIG = j.certificate;
  job.SZARMDAT = j.certified;
  job.customer = customer_of(data, j.customer);
  job.runs.push_back(run_of(j.lines[0]));
  if (j.lines[1].has_kind()) job.runs.push_back(run_of(j.lines[1]));
  job.KIGHLF = KIGHLF;
  job.KDVHLF = j.reduced;
  job.NRMHLF = j.general;
  job.returned = j.cancelled();
  return job;
}

// In receipt-number order.
std::vector<J22Job> jobs_of_day(const data::DataSession& data, Date day) {
  const data::TypedTable<divavo> t = data::area_table<divavo>(data);
  const master::TablePlace kept(t.table());
  std::vector<J22Job> found;
  reg::for_each_job(t.table(), [&](const reg::Job& job) {
    if (job.certified != day) return;
    // The job reader leaves the household's earlier use out; the register
    // stands on the job while it is visited.
    found.push_back(job_of(data, job, t[divavo::KIGHLF]));
  });
  return found;
}

std::string too_many_message(std::size_t jobs) {
  return std::string("A nyomtatványon legfeljebb 99 tétel fér el, a napon "_cp) +
         std::to_string(jobs) + std::string(" van. Nem készült fájl."_cp);
}

}  // namespace

void NAV_J22(session::Session& s) {
  session::CallLevel level("NAV_J22");
  const std::optional<Date> day = ask_day(s, s.KDATE() - 1);
  if (!day) return;
  const std::vector<J22Job> jobs = jobs_of_day(s.data, *day);
  if (jobs.empty()) {
    s.kit.ALU("Nincs! " + day->to_string());
    return;
  }
  if (jobs.size() > static_cast<std::size_t>(kMostJobsOfAReturn)) {
    s.kit.ALU(too_many_message(jobs.size()));
    return;
  }
  for (const J22Job& job : jobs)
    if (job.returned) s.kit.ALU(storno_message(job));

  const J22Filer filer{s.company, s.workstation.FHADOAZ};
  const std::string name = j22_file_name(s.company.CKONYVTAR, *day);
  const std::filesystem::path file = return_file(s.paths, "NAV_J22", s.identity.MUEV, name);
  if (!write_return_file(file, import_document(j22_form(filer, *day, jobs)))) {
    s.kit.ALU(std::string("Nem írható: "_cp) + name);
    return;
  }
  ANYK_IND(s, file);
}

}  // namespace dz::excise
