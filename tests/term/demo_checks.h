// What term_demo shows and how it names the keys it reads, checked through
// tmux whatever back end draws it: ncurses on Linux, the Windows console
// under Wine.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/tmux.h"

namespace dz::testing {

// Accented letters, frames and glyphs, and the colours of 16: yellow
// (bright brown) on blue, bright white on red.
inline void expect_demo_screen(Tmux& t) {
  ASSERT_TRUE(t.wait_for("Árvíztűrő tükörfúrógép ŐŰ őű")) << t.screen();
  const std::string s = t.screen();
  EXPECT_NE(s.find("╔══"), std::string::npos) << s;
  EXPECT_NE(s.find("┌───"), std::string::npos) << s;
  EXPECT_NE(s.find("► ◄ ↑ ↓ ▲ ▼ ···"), std::string::npos) << s;
  const std::string colored = t.tmux("capture-pane -p -e -t dz");
  for (const char* sgr : {"93m", "44m", "97m", "41m"})
    EXPECT_NE(colored.find(sgr), std::string::npos) << sgr << "\n" << colored;
}

struct KeyCase {
  const char* send;   // send-keys arguments
  const char* shown;  // what the demo says it read
};

// Typed accented letters, then each key the program binds.
inline void expect_keys(Tmux& t, std::initializer_list<KeyCase> cases) {
  t.tmux("send-keys -t dz -l 'éőű'");
  EXPECT_TRUE(t.wait_for("éőű")) << t.screen();
  for (const KeyCase& c : cases) {
    t.tmux(std::string("send-keys -t dz ") + c.send);
    EXPECT_TRUE(t.wait_for(c.shown)) << c.send << "\n" << t.screen();
  }
}

// The keys both back ends read alike.
inline constexpr KeyCase kF2{"F2", "key: F2"}, kAltC{"M-c", "key: Alt-C"},
    kAltV{"M-v", "key: Alt-V"}, kCtrlT{"C-t", "key: Ctrl-T"}, kCtrlY{"C-y", "key: Ctrl-Y"},
    kPgDn{"PageDown", "key: PgDn"}, kDel{"DC", "key: Del"}, kEnter{"Enter", "key: Enter"},
    kEsc{"Escape", "key: Esc"}, kBackspace{"BSpace", "key: Backspace"},
    kCtrlPgDn{"C-NPage", "key: Ctrl-PgDn"}, kUp{"Up", "key: Up"}, kIns{"IC", "key: Ins"};

}  // namespace dz::testing
