// Runs the Windows build's term_demo under Wine inside tmux and reads the
// screen back: the Win32 console back end's cells (accents, frames, glyphs,
// colours) and keys must survive the trip through a Windows console. The
// mouse is left to console_keys_test.cpp: Wine's console in a terminal
// passes no clicks on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/wine.h"

namespace {

using dz::testing::have_tmux;
using dz::testing::TempDir;
using dz::testing::Tmux;
using dz::testing::wine_command;

TEST(WineConsoleTest, AccentsFramesColoursAndKeysSurviveAWindowsConsole) {
  const auto demo = wine_command("term_demo");
  if (!demo || !have_tmux())
    GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  TempDir dir("dz-wine");
  Tmux t(dir.path(), std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 90 -y 27 \"" + *demo + "\"");
  ASSERT_TRUE(t.wait_for("Árvíztűrő tükörfúrógép ŐŰ őű")) << t.screen();
  const std::string s = t.screen();
  EXPECT_NE(s.find("╔══"), std::string::npos) << s;
  EXPECT_NE(s.find("┌───"), std::string::npos) << s;
  EXPECT_NE(s.find("► ◄ ↑ ↓ ▲ ▼ ···"), std::string::npos) << s;
  // The PC attributes: yellow on blue, bright white on red.
  const std::string colored = t.tmux("capture-pane -p -e -t dz");
  for (const char* sgr : {"93m", "44m", "97m", "41m"})
    EXPECT_NE(colored.find(sgr), std::string::npos) << sgr << "\n" << colored;

  t.tmux("send-keys -t dz -l 'éőű'");
  EXPECT_TRUE(t.wait_for("éőű")) << t.screen();
  struct Case {
    const char* send;
    const char* shown;
  } cases[] = {{"F2", "key: F2"},
               {"F12", "key: F12"},
               {"M-c", "key: Alt-C"},
               {"M-v", "key: Alt-V"},
               {"C-t", "key: Ctrl-T"},
               {"C-y", "key: Ctrl-Y"},
               {"PageDown", "key: PgDn"},
               {"-H 1b 5b 48", "key: Home"},  // as an xterm sends it
               {"DC", "key: Del"},
               {"Enter", "key: Enter"},
               {"Escape", "key: Esc"},
               {"BSpace", "key: Backspace"},
               {"C-NPage", "key: Ctrl-PgDn"},
               {"C-Left", "key: Ctrl-Left"},
               {"Up", "key: Up"},
               {"IC", "key: Ins"}};
  for (const auto& c : cases) {
    t.tmux(std::string("send-keys -t dz ") + c.send);
    EXPECT_TRUE(t.wait_for(c.shown)) << c.send << "\n" << t.screen();
  }
  t.tmux("send-keys -t dz F10");
}

}  // namespace
