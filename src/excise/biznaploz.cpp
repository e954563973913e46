// The work-process statement (BIZNAPLOZ): the receipts and certificates of
// the jobs received in a period, by the user who saved them.
#include <optional>
#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "excise/operator_statements.h"
#include "excise/period_question.h"
#include "excise/scratch_table.h"
#include "excise/users.h"
#include "excise/work_process.h"
#include "master/table_place.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::excise {

namespace {

using data::divavo;

// Rows are 132 characters, printed condensed. The first job of a row starts at column 10, and the
// second starts 10 characters after the first one ends.
constexpr int kLineWidth = 132;
constexpr int kFirstJobCol = 10;
constexpr int kJobGap = 10;

// One row per job: the fields write_jobs prints, plus UR for grouping.
xbase::Structure neforg_structure() {
  return {{"UR", xbase::FieldType::kCharacter, 2},
          {"AVBIZSZAM", xbase::FieldType::kCharacter, 12},
          {"AVDATUM", xbase::FieldType::kDate, 8},
          {"SZARMIG", xbase::FieldType::kCharacter, 12},
          {"SZARMDAT", xbase::FieldType::kDate, 8}};
}

// The jobs received in the period, the service's codes made "02".
void copy_jobs(session::Session& s, const Period& period, xbase::Table& neforg) {
  const data::TypedTable<divavo> jobs = data::area_table<divavo>(s.data);
  // The job table is walked from the top, so its place is kept for the caller.
  const master::TablePlace kept(jobs.table());
  for (jobs->go_top(); !jobs->eof(); jobs->skip()) {
    if (jobs->deleted() || !period.holds(jobs[divavo::AVDATUM])) continue;
    neforg.append_blank();
    neforg.put("UR", xbase::Value(listed_user(jobs[divavo::UR])));
    neforg.put("AVBIZSZAM", xbase::Value(jobs[divavo::AVBIZSZAM]));
    neforg.put("AVDATUM", xbase::Value(jobs[divavo::AVDATUM]));
    neforg.put("SZARMIG", xbase::Value(jobs[divavo::SZARMIG]));
    neforg.put("SZARMDAT", xbase::Value(jobs[divavo::SZARMDAT]));
  }
  // The rows are committed here, before BIZNAPLOZ builds the index over them.
  neforg.commit();
}

std::string job_entry(const xbase::Table& t) {
  // An entry is the receipt number, its date, the origin document number and its date, separated
  // by two or three blanks.
  const auto date = [&](std::string_view f) { return std::get<Date>(t.get(f)).to_string(); };
  return data::field_text(t, "AVBIZSZAM") + "  " + date("AVDATUM") + "   " +
         data::field_text(t, "SZARMIG") + "  " + date("SZARMDAT");
}

// A user's name and code two rows down and an empty row under them. A code
// nobody has is printed without a name, so its jobs still say whose they are.
void user_heading(report::PagedRows& rows, const std::vector<User>& users,
                  const std::string& code) {
  const User* user = user_with_code(users, code);
  rows.skip();
  rows.keep(3);
  rows.row(0, (user ? user->name : std::string(10, ' ')) + "  " + code);
  rows.skip();
}

void write_jobs(report::PagedRows& rows, const std::vector<User>& users, xbase::Table& neforg) {
  // The optional is empty before the first row, so the first code always opens a heading, even
  // when that code is empty.
  std::optional<std::string> user;
  int on_row = 0;
  int next_col = 0;
  for (neforg.go_top(); !neforg.eof(); neforg.skip()) {
    const std::string code = data::field_text(neforg, "UR");
    if (code != user) {
      user = code;
      user_heading(rows, users, code);
      // Each user's jobs start on a fresh row at the first job column.
      on_row = 0;
    }
    const std::string entry = job_entry(neforg);
    // Jobs go two to a row. When on_row is 0 a new row starts at column 10; otherwise the entry
    // goes after the first one. For example, a 35-character entry at column 10 puts the second at
    // 10+35+10=55, and then on_row wraps back to 0.
    if (on_row == 0) {
      rows.row(kFirstJobCol, entry);
      next_col = kFirstJobCol;
    } else {
      rows.put(next_col, entry);
    }
    next_col += static_cast<int>(entry.size()) + kJobGap;
    on_row = (on_row + 1) % 2;
  }
}

}  // namespace

void BIZNAPLOZ(session::Session& s) {
  session::CallLevel level("BIZNAPLOZ");
  const session::Destination to = session::ANYOMKER(s.kit);
  // Either question can be left, and then nothing is printed. The destination has already been
  // asked by then.
  const std::optional<Period> period = ask_statement_period(s);
  if (!period) return;
  const std::optional<std::vector<User>> users = read_users(s);
  if (!users) return;

  report::ListPage page;
  session::open_list(s, page, "kezell", kLineWidth);
  // The printer codes for condensed and duplex go out before any row, and condensed is turned off
  // again after the list.
  page.out.write(s.printer.ELITKI + s.printer.CONDENSBE + s.printer.DUPLEXBE);
  const std::string title =
      std::string(
          "Munkafolyamat kimutatás felhasználónként (cefre átvételi, dátum, származási ig., "
          "dátum) "_cp) +
      period->first.to_string() + "-" + period->last.to_string();
  report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) {
    session::FEJ0(s, p, title);
    p.out.say(p.out.row() + 1, 0, "");
  });
  {
    // The braces end neforg's scope before the list is closed and sent.
    ScratchTable neforg(s.paths.year, "neforg", neforg_structure());
    copy_jobs(s, *period, neforg.table());
    // The index on UR+AVBIZSZAM lets write_jobs read the jobs grouped by user, and by receipt
    // number within each user.
    neforg.index("neforg1", "UR+AVBIZSZAM");
    write_jobs(rows, *users, neforg.table());
  }
  page.out.write(s.printer.CONDENSKI);
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
