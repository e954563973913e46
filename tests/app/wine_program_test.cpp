// The Windows build of the program under Wine, in a terminal (tmux), on an
// installation this machine's set-up made: it reaches the main menu, a
// customer added there is found again, and a second Windows process on the
// same year is turned away as a second workstation is.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <thread>

#include "core/text.h"
#include "setup/setup.h"
#include "setup/workstations.h"
#include "support/customer_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/tree_snapshot.h"
#include "support/wine.h"

namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

class WineProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    command = wine_command("durezezi");
    if (!command || !have_tmux())
      GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  }

  dz::setup::Installation install(bool demo_data = true) {
    dz::setup::Options options;
    options.root = dir / "root";
    options.year = 2024;
    options.demo_data = demo_data;
    return dz::setup::create_installation(options);
  }

  fs::path script(const dz::setup::Installation& inst, const std::string& where,
                  const fs::path& exit_file) {
    const fs::path file = dir / ("run" + where + ".sh");
    write_year_script(file, *command, inst.year, where, inst.year_text, exit_file);
    return file;
  }

  std::optional<std::string> command;
  TempDir temp{"dz-wine-program"};
  const fs::path dir = temp.path();
};

TEST_F(WineProgram, ReachesTheMainMenuAndACustomerAddedIsFoundAgain) {
  const dz::setup::Installation inst = install();
  Tmux t(dir, std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script(inst, "00101", dir / "exit").string() +
         "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  EXPECT_NE(t.screen().find("Durezezi 2024"), std::string::npos) << t.screen();

  ASSERT_NO_FATAL_FAILURE(dz::testing::add_and_find_customer(t));
}

// The second process is refused when it opens the year's tables, after its
// date question. A Wine console may take keys only a moment after it has
// drawn, so the second process is given Enter until it has ended; what
// counts is how it ended and that the year is as it was.
TEST_F(WineProgram, ASecondProcessOnOneYearIsTurnedAway) {
  const dz::setup::Installation inst = install(false);
  dz::setup::WorkstationValues peter;
  peter.user = dz::utf8_to_cp852("Nagy Péter");
  dz::setup::add_workstation(inst.root, "02", peter);
  const fs::path first_exit = dir / "exit1", second_exit = dir / "exit2";
  Tmux t(dir, std::chrono::seconds(60));
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script(inst, "00101", first_exit).string() +
         "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();

  const auto year_before = snapshot(inst.year);
  t.tmux("new-window -t dz \"sh '" + script(inst, "00102", second_exit).string() + "'\"");
  const auto second_screen = [&] { return t.tmux("capture-pane -p -t dz:1"); };
  ASSERT_TRUE(t.wait_until([&] {
    return second_screen().find("A feldolgozás dátuma: ") != std::string::npos;
  })) << second_screen();
  bool told = false;
  for (int tries = 0; tries < 30 && !fs::exists(second_exit); ++tries) {
    told = told || second_screen().find("Ezt az évet más munkahely használja: Kiss Ilona") !=
                       std::string::npos;
    t.tmux("send-keys -t dz:1 Enter");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(second_exit); })) << second_screen();
  EXPECT_EQ(written_exit_status(second_exit), "3");
  EXPECT_EQ(snapshot(inst.year), year_before);
  if (!told) std::cout << "[ note ] the refusal was not caught on the screen before it ended\n";

  // The first one works on and leaves with Esc on the bar.
  t.tmux("select-window -t dz:0");
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(first_exit); })) << t.screen();
  EXPECT_EQ(written_exit_status(first_exit), "0");
}

}  // namespace
