#include "excise/users.h"

#include "core/text.h"
#include "data/access.h"
#include "data/field_text.h"
#include "data/journal.h"

namespace dz::excise {

namespace {

Date date_field(const xbase::Table& t, std::string_view name) {
  if (t.field_index(name) < 0) return {};
  const xbase::Value v = t.get(name);
  const Date* d = std::get_if<Date>(&v);
  return d ? *d : Date{};
}

User user_of(const xbase::Table& t) {
  return {data::field_text(t, "US"), data::field_text(t, "AZON"), date_field(t, "KEZDD"),
          date_field(t, "VEGD")};
}

}  // namespace

std::optional<std::vector<User>> read_users(session::Session& s) {
  data::DataSession& d = s.data;
  const int previous = d.areas.current();
  const int area = d.areas.free_area();
  d.areas.select(area);
  if (area == 0 || !data::NETUSE(d, s.paths.root / "param", "param", true, 5)) {
    d.areas.select(previous);
    s.kit.ALU(std::string(data::MATAT) + "param");
    return std::nullopt;
  }
  // Closed, and the previous table selected, however the reading ends.
  struct Close {
    data::DataSession& d;
    int area, previous;
    ~Close() {
      d.areas.close(area);
      d.areas.select(previous);
    }
  } close{d, area, previous};
  std::vector<User> users;
  xbase::Table& param = *d.areas.current_table();
  for (param.go_top(); !param.eof(); param.skip())
    if (!param.deleted()) users.push_back(user_of(param));
  return users;
}

const User* user_with_code(const std::vector<User>& users, std::string_view code) {
  const std::string_view wanted = trim_right(code);
  for (const User& u : users)
    if (trim_right(u.code) == wanted) return &u;
  return nullptr;
}

}  // namespace dz::excise
