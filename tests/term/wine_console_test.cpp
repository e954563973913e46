// Runs the Windows build's term_demo under Wine inside tmux and reads the
// screen back: the Win32 console back end's cells (accents, frames, glyphs,
// colours) and keys must survive the trip through a Windows console. The
// mouse is left to console_keys_test.cpp: Wine's console in a terminal
// passes no clicks on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "demo_checks.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/wine.h"

namespace {

using namespace dz::testing;

TEST(WineConsoleTest, AccentsFramesColoursAndKeysSurviveAWindowsConsole) {
  const auto demo = wine_command("term_demo");
  if (!demo || !have_tmux())
    GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  TempDir dir("dz-wine");
  Tmux t(dir.path(), std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 90 -y 27 \"" + *demo + "\"");
  expect_demo_screen(t);
  if (HasFatalFailure()) return;
  // Home as an xterm sends it: Wine's console reads no other form.
  expect_keys(t, {kF2,
                  {"F12", "key: F12"},
                  kAltC,
                  kAltV,
                  kCtrlT,
                  kCtrlY,
                  kPgDn,
                  {"-H 1b 5b 48", "key: Home"},
                  kDel,
                  kEnter,
                  kEsc,
                  kBackspace,
                  kCtrlPgDn,
                  {"C-Left", "key: Ctrl-Left"},
                  kUp,
                  kIns});
  t.tmux("send-keys -t dz F10");
}

}  // namespace
