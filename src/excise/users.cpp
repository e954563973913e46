#include "excise/users.h"

#include "core/text.h"
#include "data/access.h"
#include "data/field_text.h"
#include "data/journal.h"
#include "excise/root_table_rows.h"

namespace dz::excise {

namespace {

User user_of(const xbase::Table& t) {
  return {data::field_text(t, "US"), data::field_text(t, "AZON"), data::field_date(t, "KEZDD"),
          data::field_date(t, "VEGD")};
}

}  // namespace

std::optional<std::vector<User>> read_users(session::Session& s) {
  return read_table_rows<User>(s, s.paths.root / "param", "param", false, user_of);
}

const User* user_with_code(const std::vector<User>& users, std::string_view code) {
  const std::string_view wanted = trim_right(code);
  for (const User& u : users)
    if (trim_right(u.code) == wanted) return &u;
  return nullptr;
}

}  // namespace dz::excise
