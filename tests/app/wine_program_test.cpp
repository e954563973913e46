// The Windows build of the program under Wine, in a terminal (tmux), on an
// installation this machine's set-up made: it reaches the main menu and a
// customer added there is found again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "setup/setup.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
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

  dz::setup::Installation install() {
    dz::setup::Options options;
    options.root = dir / "root";
    options.year = 2024;
    return dz::setup::create_installation(options);
  }

  // A script that starts the Windows program in the year directory at
  // workstation `where` and keeps the pane open.
  fs::path script(const dz::setup::Installation& inst, const std::string& where) {
    const fs::path file = dir / ("run" + where + ".sh");
    std::ofstream(file) << "cd '" << inst.year.string() << "' || exit 1\n"
                        << "env -u DUREZEZI_ROOT " << *command << " " << where << " "
                        << inst.year_text << "\nsleep 60\n";
    return file;
  }

  std::optional<std::string> command;
  TempDir temp{"dz-wine-program"};
  const fs::path dir = temp.path();
};

TEST_F(WineProgram, ReachesTheMainMenuAndACustomerAddedIsFoundAgain) {
  const dz::setup::Installation inst = install();
  Tmux t(dir, std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script(inst, "00101").string() + "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  EXPECT_NE(t.screen().find("Durezezi 2024"), std::string::npos) << t.screen();

  // Törzsadatok, Bérfőzető, Felvitel.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Left");
  ASSERT_TRUE(t.wait_for("Bérfőzető")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Felvitel")) << t.screen();
  t.keys("Up Enter");  // the drop-down starts on its second item
  ASSERT_TRUE(t.wait_for(" Felvitel ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Adat bevitele")) << t.screen();
  t.keys("-l 7001");
  t.keys("Enter Enter");
  t.keys("-l 'Zöld Zsófia'");
  t.keys("Enter");
  t.keys("-l 8123456786");
  t.keys("PageDown");
  ASSERT_TRUE(t.wait_for("Jó:")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Felvitel   Vissza a menühöz")) << t.screen();
  t.keys("Right Enter");

  // Keresés, módositás: the name's first letters in lower case.
  ASSERT_TRUE(t.wait_for("Keresés, módositás")) << t.screen();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("Keresés   Vissza a menühöz")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Keresendö adatok")) << t.screen();
  t.keys("Enter Enter");
  t.keys("-l zöl");
  t.keys("PageDown");
  ASSERT_TRUE(t.wait_for("Következö")) << t.screen();
  const std::string found = t.screen();
  EXPECT_NE(found.find("Zöld Zsófia"), std::string::npos) << found;
  EXPECT_NE(found.find("7001"), std::string::npos) << found;
}

}  // namespace
