#include "register/job_state.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "data/typed_table.h"

namespace dz::reg {

using data::divavo;

std::string_view job_state(const JobProgress& job) {
  if (!job.returned.empty()) return "Stornó"_cp;
  if (job.printed) return "Szárm. nyomtatva"_cp;
  if (!job.released.is_zero()) return "Kiadásra kész"_cp;
  if (!job.finished.empty()) return "Főzés befejezve"_cp;
  if (!job.started.empty()) return "Fővöget"_cp;
  return "Főzésre vár"_cp;
}

JobProgress progress_of(xbase::Table& job) {
  const data::TypedTable<divavo> t(job);
  return JobProgress{t[divavo::SZARVDAT], t[divavo::NY] == "I", t[divavo::KI_L1], t[divavo::FVEGD1],
                     t[divavo::FKEZD1]};
}

JobProgress progress_of(const data::RecordBuffer& b) {
  return JobProgress{b[divavo::SZARVDAT], b[divavo::NY] == "I", b[divavo::KI_L1], b[divavo::FVEGD1],
                     b[divavo::FKEZD1]};
}

void ALLAPOT(session::Session& s, bool from_buffer) {
  const ui::KitState& v = s.screen();
  xbase::Table& t = data::table_in_area(s.data, divavo::kArea);
  const JobProgress job = from_buffer ? progress_of(s.buffer()) : progress_of(t);
  const std::string_view state = t.eof() && !from_buffer ? std::string_view() : job_state(job);
  const int row = from_buffer ? 5 : v.MXS - 1;
  s.kit.screen().write(row, v.MXO - 18, pad_center(state, 18), term::parse_attr("n/w"));
}

}  // namespace dz::reg
