// What the business scenarios share: a demo installation started by the
// real start-up, rows added to its open tables, and fields read back from
// them as the program left them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "data/field_text.h"
#include "session/year_tables.h"
#include "support/installed_session.h"
#include "support/table_rows.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace dz::testing {

using term::Key;
namespace key = term::key;

// The open year table `name` of the session.
inline xbase::Table& open_table(session::Session& s, std::string_view name) {
  xbase::Table* t = session::year_table(s.data, name);
  if (!t) throw std::logic_error("table not open: " + std::string(name));
  return *t;
}

// Appends a row to an open table of the session; the table stays where it was.
inline void add_row(session::Session& s, std::string_view table, const Row& row) {
  xbase::Table& t = open_table(s, table);
  const std::uint32_t at = t.recno();
  t.append_blank();
  for (const auto& [name, value] : row) t.put(name, value);
  t.commit();
  t.go_to(at);
}

// The trimmed field `field` of the first undeleted record of `table` whose
// field `key` trims to `value`.
inline std::optional<std::string> field_where(session::Session& s, std::string_view table,
                                              std::string_view key, std::string_view value,
                                              std::string_view field) {
  xbase::Table& t = open_table(s, table);
  const std::uint32_t at = t.recno();
  std::optional<std::string> found;
  for (std::uint32_t r = 1; r <= t.record_count() && !found; ++r) {
    t.go_to(r);
    if (!t.deleted() && data::trimmed_text(t, key) == value) found = data::trimmed_text(t, field);
  }
  t.go_to(at);
  return found;
}

// Empties an open table of the session, as if the year had none of its rows.
inline void empty_table(session::Session& s, std::string_view table) {
  xbase::Table& t = open_table(s, table);
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    t.mark_deleted();
  }
  t.pack();
  t.go_top();
}

inline std::uint32_t live_records(session::Session& s, std::string_view table) {
  xbase::Table& t = open_table(s, table);
  const std::uint32_t at = t.recno();
  std::uint32_t n = 0;
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    if (!t.deleted()) ++n;
  }
  t.go_to(at);
  return n;
}

class ScenarioTest : public ::testing::Test {
 protected:
  explicit ScenarioTest(InstalledSession::Options options = {}) : inst(options) {}

  // Makes `table` the menu's current table, as the master-data menu does.
  void use(std::string_view table) { s.set_context(table); }
  void type(std::initializer_list<Key> keys) { inst.type(keys); }
  void type(std::string_view utf8) { inst.type(utf8); }
  bool showed(std::string_view cp852) const { return inst.showed(cp852); }
  RecordingTerminal::Shown screen() const { return inst.last_screen(); }
  // The text of the last screen the program waited on, at a place.
  std::string at(int row, int col, int len) const { return screen().text(row, col, len); }
  // What the message row shows now, trimmed.
  std::string message_row() {
    s.kit.console().refresh();
    return std::string(trim(inst.terminal().row_text(s.screen().MXS)));
  }

  InstalledSession inst;
  session::Session& s = inst.session();
};

// A private person's valid tax identification number.
inline constexpr std::string_view kGoodTaxId = "8123456786";

}  // namespace dz::testing
