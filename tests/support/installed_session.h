// A session started by the real start-up on a fresh installation made by
// the set-up library, on the in-memory screen: what a business module's
// scenario tests drive. Keys are typed before the code that reads them runs;
// the terminal keeps every screen the program waited on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "app/modules.h"
#include "app/startup.h"
#include "core/date.h"
#include "session/session.h"
#include "setup/setup.h"
#include "setup/workstations.h"
#include "support/recording_terminal.h"
#include "term/console.h"

namespace dz::testing {

class InstalledSession {
 public:
  struct Options {
    int year = 2024;
    bool large_screen = false;
    std::string right_code = "2";  // of workstation "01"
    bool demo_data = true;
    bool demo_invoices = false;  // with the demo data: the invoices of the year
  };

  InstalledSession() : InstalledSession(Options()) {}
  explicit InstalledSession(const Options& options) {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("dz_inst_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    setup::Options o;
    o.root = dir_ / "root";
    o.year = options.year;
    o.right_code = options.right_code;
    o.demo_data = options.demo_data;
    // The schemas that the set-up tool installs from beside itself.
    if (const char* shared = std::getenv("DUREZEZI_SHARED")) {
      o.schemas_from = std::filesystem::path(shared) / "schemas" / "osa";
      o.audit_schemas_from = std::filesystem::path(shared) / "schemas" / "aea2013";
    }
    o.demo_invoices = options.demo_invoices;
    inst_ = setup::create_installation(o);
    if (options.large_screen) {
      setup::WorkstationValues large;
      large.large_screen = true;
      setup::change_workstation(inst_.root, "01", large);
    }

    const int rows = options.large_screen ? 30 : 25, cols = options.large_screen ? 96 : 80;
    term_ = std::make_unique<RecordingTerminal>(rows, cols);
    console_ = std::make_unique<term::Console>(*term_, rows, cols);
    session_ = std::make_unique<session::Session>(*console_);
    app::register_modules(session_->registry, app::program_modules());
    term_->type(term::key::kEnter);  // the date question takes the computer's date
    // The demo's invoices were never reported: the start names them.
    if (options.demo_invoices && options.year >= 2021) term_->type(term::key::kEnter);
    app::StartOptions start;
    start.working_dir = inst_.year;
    start.today = [year = options.year] { return *Date::from_ymd(year, 3, 15); };
    start.time_of_day = [] { return std::string("10:11:12"); };
    const app::StartResult result = app::start_up(*session_, {inst_.where, inst_.year_text}, start);
    EXPECT_EQ(result, app::StartResult::kReady);
    term_->shown.clear();
    term_->messages.clear();
  }
  ~InstalledSession() {
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  InstalledSession(const InstalledSession&) = delete;
  InstalledSession& operator=(const InstalledSession&) = delete;

  session::Session& session() { return *session_; }
  const setup::Installation& installation() const { return inst_; }
  std::filesystem::path table_file(std::string_view name) const {
    return inst_.year / (std::string(name) + ".dbf");
  }
  RecordingTerminal& terminal() { return *term_; }
  const RecordingTerminal& terminal() const { return *term_; }

  // Types keys: key codes, or text (one key per character, UTF-8).
  void type(std::initializer_list<term::Key> keys) { term_->type(keys); }
  void type(std::string_view utf8) { term_->type_text(utf8); }

  // The last screen the program waited on, and whether the message row
  // showed a text (code page 852).
  RecordingTerminal::Shown last_screen() const { return term_->waited().back(); }
  bool showed(std::string_view cp852) const { return term_->showed(cp852); }

 private:
  std::filesystem::path dir_;
  setup::Installation inst_;
  std::unique_ptr<RecordingTerminal> term_;
  std::unique_ptr<term::Console> console_;
  std::unique_ptr<session::Session> session_;
};

}  // namespace dz::testing
