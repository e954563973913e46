// Runs term_demo on the real terminal back end inside tmux and reads the
// screen back: accented letters, frames, glyphs and keys must survive the
// trip through ncurses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo_checks.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

fs::path demo_binary() {
  if (const char* bin = std::getenv("DUREZEZI_BIN")) return fs::path(bin) / "term_demo";
  return fs::read_symlink("/proc/self/exe").parent_path() / "term_demo";
}

TEST(NcursesTmuxTest, AccentsFramesAndKeysSurviveARealTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const fs::path demo = demo_binary();
  ASSERT_TRUE(fs::exists(demo)) << demo;
  TempDir dir("dz-tmux");
  Tmux t(dir.path(), std::chrono::seconds(5));
  t.tmux(
      "new-session -d -s dz -x 90 -y 27 \"env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
      demo.string() + "'\"");
  expect_demo_screen(t);
  if (HasFatalFailure()) return;
  expect_keys(t, {kF2,
                  kAltC,
                  kAltV,
                  kCtrlT,
                  kCtrlY,
                  kPgDn,
                  {"Home", "key: Home"},
                  kDel,
                  kEnter,
                  kEsc,
                  kBackspace,
                  kCtrlPgDn,
                  kUp,
                  kIns});
  // Mouse reports as the terminal sends them (SGR: press, release): button 1
  // at column 5, row 3, counted from 1.
  const std::string click = "1b 5b 3c 30 3b 35 3b 33 4d 1b 5b 3c 30 3b 35 3b 33 6d ";
  t.tmux("send-keys -t dz -H " + click);
  EXPECT_TRUE(t.wait_for("key: click 2,4")) << t.screen();
  t.tmux("send-keys -t dz -H " + click + click);
  EXPECT_TRUE(t.wait_for("key: double click 2,4")) << t.screen();
  t.tmux("send-keys -t dz F10");
}

TEST(NcursesTmuxTest, ASmallTerminalGetsAMessageInsteadOfAScreen) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir("dz-tmux");
  Tmux t(dir.path(), std::chrono::seconds(5));
  t.tmux(
      "new-session -d -s dz -x 60 -y 20 \"env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
      demo_binary().string() + "'\"");
  ASSERT_TRUE(t.wait_for("túl kicsi")) << t.screen();
  EXPECT_EQ(t.screen().find("Árvíztűrő"), std::string::npos);
  // Every line of the message fits the window: no number is broken.
  EXPECT_NE(t.screen().find("80 × 25"), std::string::npos) << t.screen();
  EXPECT_NE(t.screen().find("60 × 20"), std::string::npos) << t.screen();
  t.tmux("resize-window -t dz -x 85 -y 26");
  EXPECT_TRUE(t.wait_for("Árvíztűrő tükörfúrógép")) << t.screen();
  // The cursor is back where the program put it.
  EXPECT_TRUE(t.wait_until([&] {
    return t.tmux("display -p -t dz '#{cursor_flag} #{cursor_y} #{cursor_x}'") == "1 4 2\n";
  })) << t.tmux("display -p -t dz '#{cursor_flag} #{cursor_y} #{cursor_x}'");
  t.tmux("send-keys -t dz F10");
}

}  // namespace
