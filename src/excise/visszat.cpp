// The restore statement (VISSZAT): the restores of this company's business
// year made in a period, from the restore history of the program directory.
#include <optional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/utf8_path.h"
#include "data/access.h"
#include "data/field_text.h"
#include "data/journal.h"
#include "excise/operator_statements.h"
#include "excise/period_question.h"
#include "excise/restore_history.h"
#include "excise/root_table_rows.h"
#include "excise/users.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::excise {

namespace {

constexpr int kLineWidth = 79;

Restore restore_of(const xbase::Table& t) {
  return {data::field_text(t, "FOLDER"), data::field_text(t, "ADEV"),
          data::field_date(t, "VDAT"),   data::field_text(t, "VTIME"),
          data::field_date(t, "MDAT"),   data::field_text(t, "MTIME"),
          data::field_text(t, "VUS"),    data::field_text(t, "VISSZOKA")};
}

// The restore history in file order: empty when there is none yet, nullopt
// (told to the user) when it cannot be read.
std::optional<std::vector<Restore>> read_history(session::Session& s) {
  return read_table_rows<Restore>(s, s.paths.program / "mentes", "mentes", true, restore_of);
}

void heading(session::Session& s, report::ListPage& page, const Period& period) {
  session::FEJ0(s, page,
                std::string("Mentett adatbázis visszatöltés "_cp) + s.identity.MUEV + ".   " +
                    period.first.to_string() + "-" + period.last.to_string());
  ListFile& out = page.out;
  out.say(out.row() + 2, 0, "Visszatöltés      mentés ideje      visszatöltést végző és ok"_cp);
  out.say(out.row() + 1, 0, session::VONAL(page));
}

std::string restore_row(const Restore& r, const std::vector<User>& users) {
  const User* user = user_with_code(users, r.user);
  return r.restored.to_string() + " " + r.restored_time + "  " + r.saved.to_string() + " " +
         r.saved_time + "  " + (user ? user->name : std::string(10, ' ')) + " " + r.reason;
}

}  // namespace

void VISSZAT(session::Session& s) {
  session::CallLevel level("VISSZAT");
  const session::Destination to = session::ANYOMKER(s.kit);
  const std::optional<Period> period = ask_statement_period(s);
  if (!period) return;
  const std::optional<std::vector<User>> users = read_users(s);
  if (!users) return;
  const std::optional<std::vector<Restore>> history = read_history(s);
  if (!history) return;

  report::ListPage page;
  session::open_list(s, page, "kezell", kLineWidth);
  page.out.write(s.printer.DUPLEXBE);
  report::PagedRows rows(page, s.printer.LSOR,
                         [&](report::ListPage& p) { heading(s, p, *period); });
  bool printed = false;
  for (const Restore& r : *history) {
    if (!listed_restore(r, s.company.CKONYVTAR, s.identity.MUEV, *period)) continue;
    rows.row(0, restore_row(r, *users));
    printed = true;
  }
  if (printed)
    rows.row(0, session::VONAL(page));
  else
    rows.row(1, "Nem volt visszatöltés."_cp);
  // The statement ends where it ends: no page eject.
  page.out.close();
  session::KINYOM(s, path_utf8(page.out.path().filename()), to);
}

}  // namespace dz::excise
