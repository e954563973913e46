// Runs the real program in a real terminal (tmux): set up an installation,
// start it in the year directory, answer the date question, open two
// drop-downs, leave with " Vége ", and read back the screens and the run log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/cp852.h"
#include "core/date.h"
#include "core/text.h"
#include "setup/setup.h"
#include "setup/workstations.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/tree_snapshot.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::Tmux;

fs::path program_binary() {
  if (const char* bin = std::getenv("DUREZEZI_BIN")) return fs::path(bin) / "durezezi";
  return fs::read_symlink("/proc/self/exe").parent_path() / "durezezi";
}

class TerminalTest : public ::testing::Test {
 protected:
  dz::testing::TempDir temp_{"dz-app-tmux"};
  const fs::path dir_ = temp_.path();
};

TEST_F(TerminalTest, StartMenusAndExitInARealTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path program = program_binary();
  ASSERT_TRUE(fs::exists(program)) << program;
  dz::setup::Options options;
  options.root = dir_ / "root";
  options.year = 2024;
  options.company_name = dz::utf8_to_cp852("Próba Pálinkafőzde Bt.");
  const dz::setup::Installation inst = dz::setup::create_installation(options);
  const fs::path exit_file = dir_ / "exit";

  // A script starts the program in the year directory, reports its exit
  // code into a file and keeps the pane open.
  const fs::path script = dir_ / "run.sh";
  std::ofstream(script) << "cd '" << inst.year.string() << "' || exit 1\n"
                        << "env -u DUREZEZI_ROOT TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '"
                        << program.string() << "' " << inst.where << " " << inst.year_text << "\n"
                        << "echo $? > '" << exit_file.string() << "'\nsleep 60\n";
  Tmux t(dir_);
  t.tmux("new-session -d -s dz -x 90 -y 27 \"sh '" + script.string() + "'\"");

  // The start-up screen with the date question.
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  std::string s = t.screen();
  EXPECT_NE(s.find("B é r f ő z é s"), std::string::npos) << s;
  EXPECT_NE(s.find("▓▓╔═══"), std::string::npos) << s;
  EXPECT_NE(s.find("Próba Pálinkafőzde Bt."), std::string::npos) << s;
  EXPECT_NE(s.find(inst.year.string()), std::string::npos) << s;
  EXPECT_NE(s.find("V02. 02"), std::string::npos) << s;

  // Today's date is taken as it stands.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  s = t.screen();
  EXPECT_NE(s.find("Durezezi 2024"), std::string::npos) << s;
  EXPECT_NE(s.find(" Számlázás "), std::string::npos) << s;
  EXPECT_NE(s.find("╠════"), std::string::npos) << s;  // the bar joins the frame
  EXPECT_TRUE(fs::exists(inst.year / "gond.baj"));

  // Enter opens the highlighted Forgalom, Right the Számlázás drop-down.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  EXPECT_NE(t.screen().find("NAV_J22 bevallás"), std::string::npos) << t.screen();
  t.keys("Right");
  ASSERT_TRUE(t.wait_for("Készítés, nyomtatás")) << t.screen();
  EXPECT_EQ(t.screen().find("Főzés adatok"), std::string::npos) << t.screen();

  // Back to the bar, across to " Vége ".
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] { return t.screen().find("Készítés") == std::string::npos; }))
      << t.screen();
  t.keys("Right Right Right Enter");
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(exit_file); })) << t.screen();
  std::ifstream in(exit_file);
  std::string code;
  in >> code;
  EXPECT_EQ(code, "0");

  // The run is complete: the marker is gone and the run log's record has its end.
  EXPECT_FALSE(fs::exists(inst.year / "gond.baj"));
  auto log = dz::xbase::Table::open(inst.year / "log.dbf", dz::xbase::Access::kShared);
  ASSERT_TRUE(log.table) << log.message;
  ASSERT_EQ(log.table->record_count(), 1u);
  log.table->go_to(1);
  EXPECT_EQ(std::get<dz::Date>(log.table->get("SDATE")), dz::Date::today());
  EXPECT_EQ(std::get<dz::Date>(log.table->get("EDATE")), dz::Date::today());
  EXPECT_EQ(dz::trim(std::get<std::string>(log.table->get("ETIME"))).size(), 8u);
  EXPECT_FALSE(dz::trim(std::get<std::string>(log.table->get("USER"))).empty());
}

// Two workstations on one year, each in a terminal of its own: the second
// is told who has the year since when and ends with status 3, leaving the
// year as it was; the first works on and ends normally, completing its own
// run log record.
TEST_F(TerminalTest, ASecondWorkstationIsTurnedAwayInARealTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path program = program_binary();
  dz::setup::Options options;
  options.root = dir_ / "root";
  options.year = 2024;
  options.demo_data = false;
  const dz::setup::Installation inst = dz::setup::create_installation(options);
  dz::setup::WorkstationValues peter;
  peter.user = dz::utf8_to_cp852("Nagy Péter");
  dz::setup::add_workstation(inst.root, "02", peter);

  // Each workstation's script reports its exit status into a file of its own.
  const auto script = [&](const std::string& where, const fs::path& exit_file) {
    const fs::path file = dir_ / ("run" + where + ".sh");
    std::ofstream(file) << "cd '" << inst.year.string() << "' || exit 1\n"
                        << "env -u DUREZEZI_ROOT TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '"
                        << program.string() << "' " << where << " " << inst.year_text << "\n"
                        << "echo $? > '" << exit_file.string() << "'\nsleep 60\n";
    return file;
  };
  const auto status = [](const fs::path& exit_file) {
    std::ifstream in(exit_file);
    std::string code;
    in >> code;
    return code;
  };
  const fs::path first_exit = dir_ / "exit1", second_exit = dir_ / "exit2";
  Tmux t(dir_);
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script("00101", first_exit).string() + "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();

  const auto year_before = dz::testing::snapshot(inst.year);
  t.tmux("new-window -t dz \"sh '" + script("00102", second_exit).string() + "'\"");
  const auto second_screen = [&] { return t.tmux("capture-pane -p -t dz:1"); };
  ASSERT_TRUE(t.wait_until([&] {
    return second_screen().find("A feldolgozás dátuma: ") != std::string::npos;
  })) << second_screen();
  t.tmux("send-keys -t dz:1 Enter");
  const std::string says =
      "Ezt az évet más munkahely használja: Kiss Ilona, " + dz::Date::today().to_string();
  ASSERT_TRUE(t.wait_until([&] { return second_screen().find(says) != std::string::npos; }))
      << second_screen();
  EXPECT_NE(second_screen().find(" óta!"), std::string::npos) << second_screen();
  t.tmux("send-keys -t dz:1 Enter");
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(second_exit); })) << second_screen();
  EXPECT_EQ(status(second_exit), "3");
  EXPECT_EQ(dz::testing::snapshot(inst.year), year_before);

  // The first one is still at work, and leaves with Esc on the bar.
  t.tmux("select-window -t dz:0");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] { return t.screen().find("Főzés adatok") == std::string::npos; }))
      << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(first_exit); })) << t.screen();
  EXPECT_EQ(status(first_exit), "0");
  auto log = dz::xbase::Table::open(inst.year / "log.dbf", dz::xbase::Access::kShared);
  ASSERT_TRUE(log.table) << log.message;
  ASSERT_EQ(log.table->record_count(), 1u);
  log.table->go_to(1);
  EXPECT_EQ(dz::trim(std::get<std::string>(log.table->get("USER"))), "Kiss Ilona");
  EXPECT_EQ(std::get<dz::Date>(log.table->get("EDATE")), dz::Date::today());
}

}  // namespace
