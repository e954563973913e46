// A session on a fresh company year, as the start-up leaves it for the main
// menu: every table of the year open in its work area with its indexes, the
// crash marker in place, the register selected. The terminal keeps a copy of
// the screen each time the program waits for a key, so a test can look at
// what the user saw at that moment.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "session/session.h"
#include "session/year_tables.h"
#include "setup/setup.h"
#include "support/recording_terminal.h"
#include "support/table_rows.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace dz::app::testing {

namespace fs = std::filesystem;

using dz::testing::RecordingTerminal;
using Shown = RecordingTerminal::Shown;
using dz::testing::append_rows;
using dz::testing::Row;

// Every file under `dir` with its bytes, by path relative to `dir`.
inline std::map<std::string, std::string> tree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
  }
  return files;
}

// One call of an entry point, with the context the menu gave it.
struct Call {
  std::string name;
  int ALLOMANY = 0;
  std::string AKTALL, AKTNEV, AKTIND;
  int area = 0;  // the selected work area
  int MENU1 = 0;
  bool ANYOM = false;
};

class MenuSession {
  // Declared first: the session is built on them.
  RecordingTerminal term_;
  term::Console console_;

 public:
  explicit MenuSession(int year = 2024, bool large = false)
      : term_(large ? 30 : 25, large ? 96 : 80), console_(term_, large ? 30 : 25, large ? 96 : 80) {
    std::random_device rd;
    base_ = fs::temp_directory_path() /
            ("dz_menu_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    company_ = base_ / "DIVAVO" / "PROBA";
    year_ = company_ / std::to_string(year);
    fs::create_directories(year_);
    setup::create_year_tables(year_);
    s.marker.take(year_);  // as the start-up does

    s.paths.root = base_;
    s.paths.program = base_ / "DIVAVO";
    s.paths.company = company_;
    s.paths.year = year_;
    s.paths.launcher = base_;
    s.data.dirs = s.paths.directories();
    s.identity.MUEV = std::to_string(year);
    s.company.CEGN = "Kökényesi Szeszfőzde"_cp;
    s.identity.company_record = 1;
    s.workstation.JOGSZ = "2";
    s.identity.OSAS = year >= 2020;
    s.KDATE() = *Date::from_ymd(year, 3, 15);
    s.kit.state().set_large_screen(large);
    s.kit.apply_screen_size();
    session::EntryPoints& entries = s.registry.entry_points;
    for (std::string_view name : session::EntryPoints::kNames)
      entries.set(name, [this, name](Session& session) { record(name, session); });
    entries.set_listing(
        [this](Session& session, session::ListForm) { record("FOZLISTA", session); });
  }
  ~MenuSession() {
    s.data.areas.close_all();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

  const fs::path& company() const { return company_; }
  const fs::path& year() const { return year_; }
  fs::path table(std::string_view name) const { return year_ / (std::string(name) + ".dbf"); }

  // Opens the year's tables as the start-up does and selects the register.
  void open_tables() {
    for (const data::TableSpec* def : data::session_tables()) {
      auto opened = xbase::Table::open(s.data.dirs.table_file(*def), xbase::Access::kExclusive);
      if (!opened.table) continue;  // osalog before 2021
      data::open_indexes(*opened.table, *def);
      s.data.areas.use(def->work_area, std::move(opened.table), def->name);
    }
    s.data.areas.select(session::work_area("divavo"));
  }

  // Types keys: Key codes, or text (one key per character, UTF-8).
  void type(std::initializer_list<term::Key> keys) { term_.type(keys); }
  void type(std::string_view utf8) { term_.type_text(utf8); }
  void click(int row, int col) { term_.click(row, col); }

  MenuOutcome run() {
    open_tables();
    return main_menu(s);
  }

  // Names of the operations called, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (const Call& c : calls) n.push_back(c.name);
    return n;
  }
  const std::vector<Shown>& shown() const { return term_.shown; }
  bool showed(std::string_view cp852) const { return term_.showed(cp852); }
  term::MemoryBackend& terminal() { return term_; }

  Session s{console_};
  std::vector<Call> calls;
  // Run inside each recorded call, after it is recorded.
  std::function<void(std::string_view, Session&)> on_call;

 private:
  void record(std::string_view name, Session& session) {
    calls.push_back(Call{std::string(name), session.menu.ALLOMANY, session.menu.AKTALL,
                         session.menu.AKTNEV, session.menu.AKTIND, session.data.areas.current(),
                         session.menu.MENU1, session.menu.ANYOM});
    session.menu.ANYOM = false;
    if (on_call) on_call(name, session);
  }

  fs::path base_, company_, year_;
};

}  // namespace dz::app::testing
