// The light-bar menu, the pick list and the alert box on the in-memory terminal.
#include <gtest/gtest.h>

#include "core/cp852.h"
#include "core/text.h"
#include "support/recording_terminal.h"
#include "term/memory_backend.h"
#include "ui/alert.h"
#include "ui/menu.h"
#include "ui/pick_list.h"

namespace dz::ui {
namespace {

namespace key = term::key;

struct WidgetTest : ::testing::Test {
  term::MemoryBackend term{25, 80};
  term::Console console{term, 25, 80};

  Menu vertical() {
    Menu m;
    m.add(5, 10, " 1  Felvitel "_cp, "Új rekord"_cp);
    m.add(7, 10, " 2  Keresés  "_cp);
    m.add(9, 10, " 0  Elözö menü"_cp, "Vissza"_cp);
    return m;
  }
};

TEST_F(WidgetTest, MenuMovesWithWrapAndChoosesByKeyLetterOrClick) {
  struct Case {
    std::vector<term::KeyEvent> keys;
    int start;
    int want;
  } cases[] = {
      {{{key::kEnter}}, 1, 1},
      {{{key::kUp}, {key::kEnter}}, 1, 3},  // wraps to the last
      {{{key::kDown}, {key::kDown}, {key::kDown}, {key::kEnter}}, 1, 1},
      {{{key::kEnd}, {key::kLeft}, {key::kEnter}}, 1, 2},
      {{{key::kHome}, {key::kPgDn}}, 3, 1},
      {{{'2'}}, 1, 2},  // hot key: the first non-blank
      {{{'0'}}, 1, 3},
      {{{'x'}, {key::kEsc}}, 2, 0},                       // no such item: ignored
      {{{key::kMouseLeft, 7, 14}}, 1, 2},                 // a click on a prompt
      {{{key::kMouseLeft, 8, 14}, {key::kEnter}}, 1, 1},  // between prompts: nothing
      {{{key::kMouseRight, 0, 0}}, 1, 0},
      {{{key::kEnter}}, 9, 1},  // a start beyond the items starts on the first
  };
  for (const auto& c : cases) {
    term::MemoryBackend t(25, 80);
    term::Console con(t, 25, 80);
    con.allow_mouse(true);
    for (const auto& e : c.keys) t.type(e);
    Menu m = vertical();
    EXPECT_EQ(m.run(con, c.start), c.want) << key::name(c.keys.front().key);
  }
}

TEST_F(WidgetTest, MenuShowsMessagesCentredAndLightsTheChoice) {
  console.screen().set_color("w/b,n/w");
  console.screen().write(24, 0, std::string(80, '-'), 0x07);
  Menu m = vertical();
  term.type({key::kDown, key::kUp, key::kEnter});
  EXPECT_EQ(m.run(console, 1), 1);
  console.refresh();
  EXPECT_EQ(term.attr(5, 10), 0x70);  // the chosen prompt stays lit
  EXPECT_EQ(term.attr(7, 10), 0x17);
  EXPECT_EQ(term.row_text(24), std::string(80, '-'));  // the message row comes back

  // While an item is lit its message is centred on the row.
  dz::testing::RecordingTerminal spy(25, 80);
  term::Console con(spy, 25, 80);
  Menu m2 = vertical();
  spy.type({key::kDown, key::kDown, key::kEsc});
  EXPECT_EQ(m2.run(con, 1), 0);
  ASSERT_EQ(spy.shown.size(), 3u);
  EXPECT_EQ(spy.shown[0].utf8(24), std::string(35, ' ') + "Új rekord" + std::string(36, ' '));
  EXPECT_EQ(spy.shown[1].utf8(24), std::string(80, ' '));
  EXPECT_EQ(spy.shown[2].utf8(24).find("Vissza"), 37u);
}

TEST_F(WidgetTest, PickListSkipsDisabledEntriesAndScrolls) {
  std::vector<PickEntry> entries;
  for (int i = 1; i <= 12; ++i)
    entries.push_back({"Tétel " + std::to_string(i), i % 4 != 0});  // 4, 8, 12 disabled
  entries[1].text = "Bab";
  PickListOptions o;
  o.top = 3, o.left = 5, o.bottom = 7, o.right = 20, o.start = 4;
  o.colors = "w/b,n/w,,,n+/b";
  struct Case {
    std::vector<term::Key> keys;
    int want;
  } cases[] = {
      {{key::kEnter}, 3},                          // start 4 is disabled: the one before
      {{key::kDown, key::kEnter}, 5},              // 4 skipped
      {{key::kEnd, key::kEnter}, 11},              // the last enabled
      {{key::kEnd, key::kDown, key::kEnter}, 11},  // no wrap
      {{key::kHome, key::kUp, key::kEnter}, 1},
      {{key::kPgDn, key::kEnter}, 9},  // a page of five down
      {{'b', key::kEnter}, 2},         // the next entry starting with B
      {{key::kEsc}, 0},
      {{key::kRight}, 0},
  };
  for (auto& e : entries) e.text = utf8_to_cp852(e.text);
  for (const auto& c : cases) {
    for (auto k : c.keys) term.type(k);
    EXPECT_EQ(pick_list(console, entries, o), c.want) << key::name(c.keys[0]);
  }
  // After End the list has scrolled to entry 11 at its bottom row; disabled
  // entries are dim.
  term.type({key::kEnd, key::kEsc});
  pick_list(console, entries, o);
  console.refresh();
  EXPECT_EQ(console.screen().text(3, 5, 16), "Tétel 7         "_cp);
  EXPECT_EQ(console.screen().text(7, 5, 16), "Tétel 11        "_cp);
  EXPECT_EQ(term.attr(3, 5), 0x17);
  EXPECT_EQ(term.attr(4, 5), 0x18);  // entry 8, disabled: the unselected colour
  EXPECT_EQ(term.attr(7, 5), 0x70);  // the highlight
}

TEST_F(WidgetTest, PickListMouseMovesThenChooses) {
  const std::vector<PickEntry> entries = {{"egy"},
                                          {std::string("kettő"_cp), false},
                                          {std::string("három"_cp)},
                                          {std::string("négy"_cp)}};
  PickListOptions o;
  o.top = 2, o.left = 2, o.bottom = 5, o.right = 12;
  term.click(4, 3);  // "három": moves the highlight
  term.click(4, 3);  // on the highlight: chosen
  EXPECT_EQ(pick_list(console, entries, o), 3);
  term.click(3, 3);  // disabled: ignored
  term.double_click(5, 3);
  EXPECT_EQ(pick_list(console, entries, o), 4);
  EXPECT_FALSE(console.mouse_allowed());  // put back as it was
}

TEST_F(WidgetTest, AlertOffersButtonsAndRestoresTheScreen) {
  console.screen().fill(0, 0, 24, 79, '.', 0x07);
  struct Case {
    std::vector<term::Key> keys;
    int want;
  } cases[] = {
      {{key::kEnter}, 1}, {{key::kRight, key::kEnter}, 2}, {{key::kLeft, key::kEnter}, 2},  // wraps
      {{'k'}, 2},  // first letter
      {{key::kEsc}, 0},
  };
  for (const auto& c : cases) {
    for (auto k : c.keys) term.type(k);
    EXPECT_EQ(alert(console, "A nyomtató nem kész!"_cp,
                    {std::string("Ujra próbálja"_cp), std::string("Kilépés"_cp)}),
              c.want);
  }
  // While it waits: the message centred in a box, the buttons below it.
  dz::testing::RecordingTerminal spy(25, 80);
  term::Console con(spy, 25, 80);
  spy.type(key::kEsc);
  alert(con, "Első sor;második"_cp, {"Quit", "Retry"});
  std::string all;
  for (const auto& shown : spy.shown)
    for (const auto& r : shown.utf8_rows) all += r + "\n";
  EXPECT_NE(all.find("│    Első sor     │"), std::string::npos) << all;
  EXPECT_NE(all.find("│  Quit    Retry  │"), std::string::npos) << all;
  EXPECT_EQ(console.screen().row_text(12), std::string(80, '.'));
}

}  // namespace
}  // namespace dz::ui
