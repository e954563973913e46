// The user list (FELHASZNJ).
#include <string>

#include "core/cp852.h"
#include "excise/operator_statements.h"
#include "excise/users.h"
#include "report/paged_rows.h"
#include "session/report_output.h"
#include "session/session_error.h"

namespace dz::excise {

namespace {

constexpr int kLineWidth = 70;

// The users from the first one with code "02" on: the codes before it are
// the service's.
std::vector<User>::const_iterator first_listed(const std::vector<User>& users) {
  const User* first = user_with_code(users, "02");
  return first ? users.begin() + (first - users.data()) : users.end();
}

}  // namespace

void FELHASZNJ(session::Session& s) {
  session::CallLevel level("FELHASZNJ");
  const session::Destination to = session::ANYOMKER(s.kit);
  const std::optional<std::vector<User>> users = read_users(s);
  if (!users) return;
  report::ListPage page;
  session::open_list(s, page, "felhas", kLineWidth);
  page.out.write(s.printer.ELITKI + s.printer.CONDENSBE + s.printer.DUPLEXBE);
  report::PagedRows rows(page, s.printer.LSOR,
                         [&](report::ListPage& p) { session::FEJ0(s, p, "Felhasználó lista"_cp); });
  for (auto u = first_listed(*users); u != users->end(); ++u) {
    rows.skip();
    rows.row(0, u->name + "  " + u->code + "  " + u->first.to_string() + "-" + u->last.to_string());
  }
  rows.row(0, session::VONAL(page));
  session::KINYOM(s, session::close_list(page), to);
}

}  // namespace dz::excise
