// The register in the real program in a real terminal (tmux): a job added
// for a demo customer and started, its certificate number and state shown,
// and the job found as the newest row of the browse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/setup.h"
#include "support/program_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::Tmux;

TEST(RegisterInATerminal, AddAndStartAJob) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  dz::testing::TempDir temp("dz-register-tmux");
  const fs::path dir = temp.path();
  dz::setup::Options options;
  options.root = dir / "root";
  options.year = 2024;
  const dz::setup::Installation inst = dz::setup::create_installation(options);

  Tmux t(dir);
  dz::testing::start_program(t, dir, inst);
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Esc-kilépés")) << t.screen();

  // A new job: the proposed receipt number, the date the mash came, the
  // customer, the mash and its litres, then the start of the distilling.
  t.keys("u");
  ASSERT_TRUE(t.wait_for("C.átvét.:")) << t.screen();
  t.keys("Enter");
  t.keys("-l 20240315");
  t.keys("Enter Enter Enter Enter Enter");
  t.keys("-l 1003");
  t.keys("Enter Enter");
  t.keys("-l SZILVA");
  t.keys("Enter");
  t.keys("-l 100");
  t.keys("Enter Enter");
  t.keys("-l 20240316");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SZ000006")) << t.screen();  // after the demo season's five
  t.keys("PageDown");
  ASSERT_TRUE(t.wait_for("Jó:")) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("Kalkuláció")) << t.screen();
  std::string s = t.screen();
  EXPECT_NE(s.find("Fővöget"), std::string::npos) << s;
  EXPECT_NE(s.find("Kovács Péter"), std::string::npos) << s;

  // Back in the browse, on the newest row.
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] {
    const std::string now = t.screen();
    return now.find("Esc-kilépés") != std::string::npos && now.find("BF00008") != std::string::npos;
  })) << t.screen();
  s = t.screen();
  EXPECT_NE(s.find("BF00008"), std::string::npos) << s;
  EXPECT_NE(s.find("SZ000006"), std::string::npos) << s;
  EXPECT_NE(s.find("Fővöget"), std::string::npos) << s;
  t.keys("Escape");
}

}  // namespace
