// Scenario tests of the screen kit on the in-memory terminal.
#include "ui/kit.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "core/text.h"
#include "support/recording_terminal.h"
#include "ui/menu.h"

namespace dz::ui {
namespace {

using term::key::kDown;
using term::key::kEnter;
using term::key::kEsc;
using term::key::kLeft;
using term::key::kRight;

using dz::testing::RecordingTerminal;

struct KitTest : ::testing::Test {
  RecordingTerminal term{25, 80};
  term::Console console{term, 25, 80};
  Kit kit{console};
  KitState& v = kit.state();

  std::string row(int r) {
    console.refresh();
    return term.row_utf8(r);
  }
  // The message row as it was during the program's `wait`-th wait for a key.
  const std::string& message_row(std::size_t wait) const { return term.shown.at(wait).utf8(24); }
  term::Attr attr(int r, int c) {
    console.refresh();
    return term.attr(r, c);
  }
  // A table menu of `n` entries of the given width.
  void entries(int n, int width, int disabled = 0) {
    v.MTOMB.clear();
    for (int i = 1; i <= n; ++i) {
      std::string t = " " + std::to_string(i) + std::string("  Tétel"_cp);
      t.resize(width, ' ');
      v.MTOMB.push_back({t, i != disabled, "msg"});
    }
    v.MP = n;
  }
};

TEST_F(KitTest, BackgroundIsDottedAndFramedAboveABlankMessageRow) {
  kit.KEPALAP("w/n*");
  EXPECT_EQ(
      row(0), "┌" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "─";
        return s;
      }() + "┐");
  EXPECT_TRUE(row(1).starts_with("│ · · · ·")) << row(1);  // the frame covers column 0's dot
  EXPECT_TRUE(row(12).ends_with("· ·│")) << row(12);
  EXPECT_EQ(row(23).substr(0, 3), "└");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_EQ(attr(5, 6), 0x87);  // w/n*: a bright (grey) background
  EXPECT_EQ(console.screen().cell(5, 6).ch, '\xFA');
}

TEST_F(KitTest, ShadowKeepsCharactersGreysThemAndStopsAtTheEdge) {
  console.screen().fill(0, 0, 24, 79, 'x', 0x4E);
  kit.BOXSHADOW(5, 10, 8, 20);
  EXPECT_EQ(attr(9, 12), 0x07);  // the row under the box from left+2
  EXPECT_EQ(attr(9, 22), 0x07);  // to right+2
  EXPECT_EQ(attr(9, 11), 0x4E);
  EXPECT_EQ(attr(6, 21), 0x07);  // the two columns right of it from top+1
  EXPECT_EQ(attr(5, 21), 0x4E);
  EXPECT_EQ(attr(8, 22), 0x07);
  EXPECT_EQ(console.screen().cell(9, 12).ch, 'x');

  console.screen().fill(0, 0, 24, 79, 'x', 0x4E);
  kit.BOXSHADOW(20, 70, 24, 79);  // at the bottom-right corner
  EXPECT_EQ(attr(24, 72), 0x07);  // the row under is the last row
  EXPECT_EQ(attr(21, 79), 0x07);  // the columns right are the last column
  EXPECT_EQ(attr(21, 78), 0x4E);
}

TEST_F(KitTest, DropDownsNearTheRightEdgeEndAtMxoMinusFive) {
  struct Case {
    bool large;
    int menu0, meo, msh, want_mo;
  } cases[] = {
      {false, 6, 71, 18, 55},  // shifted left: frame ends at 74
      {false, 2, 17, 18, 19},  // room enough: under the item
      {true, 6, 90, 20, 69},   // large screen: frame ends at 90
  };
  for (const auto& c : cases) {
    v.set_large_screen(c.large);
    kit.apply_screen_size();
    v.MENU0 = c.menu0;
    v.MEO[c.menu0] = c.meo;
    kit.MENUFEJ(2, 3, c.msh);
    EXPECT_EQ(v.MS, 5);
    EXPECT_EQ(v.MO, c.want_mo) << c.meo;
    const int right = v.MO + 1 + v.MSH;
    EXPECT_LE(right, v.MXO - 5);
    EXPECT_EQ(console.screen().cell(3, right).ch, "┐"_cp[0]);
    EXPECT_EQ(console.screen().cell(3 + 2 * 3 + 2, v.MO - 1).ch, "└"_cp[0]);
  }
}

TEST_F(KitTest, ThirdLevelOpensRightUnderTheFirstItemsAndLeftUnderTheOthers) {
  struct Case {
    int menu0;
    int level2_width;
    int want_mo;
  } cases[] = {
      {1, 18, 4 + 17 + 1},                // right of the second level
      {2, 18, 19 + 17 + 1},               // right
      {3, 34, std::max(31 - 21 - 1, 2)},  // no room on the right: left
      {4, 18, 44 - 21 - 1},               // Kimutatások: always left
      {5, 18, 52 - 21 - 1},               // Segédletek: left
  };
  for (const auto& c : cases) {
    v.MENU0 = c.menu0;
    entries(5, c.level2_width);
    int s2 = 1;
    term.type(kEnter);
    kit.TMENUZ(2, s2, 'B', 'J');
    ASSERT_EQ(s2, 1);
    entries(4, 22);
    int s3 = 2;
    term.type(kEnter);
    kit.TMENUZ(3, s3, 'V', 'V');
    EXPECT_EQ(s3, 2);
    EXPECT_EQ(v.MS, 21 - 2 * 4);
    EXPECT_EQ(v.MO, c.want_mo) << "main item " << c.menu0;
    EXPECT_EQ(console.screen().text(v.MS, v.MO, 5), " 1  T");
  }
}

// Nine entries every second row do not fit between the bar and the bottom
// frame line of the small screen: the box drops its blank rows above the
// first and below the last item there, and keeps off the frame line. The
// large screen has room for the usual box.
TEST_F(KitTest, ALongThirdLevelMenuKeepsOffTheBottomFrameLine) {
  struct Case {
    bool large;
    int top, first_item, bottom;
  } cases[] = {
      {false, 4, 5, 22},
      {true, 3, 5, 23},
  };
  for (const auto& c : cases) {
    v.set_large_screen(c.large);
    kit.apply_screen_size();
    kit.KEPALAP("w/n");
    v.MENU0 = 3;
    v.MSH1 = 26;
    entries(9, 27);
    int item = 9;
    term.type(kEnter);
    kit.TMENUZ(3, item, 'N', 'N');
    EXPECT_EQ(item, 9) << c.large;
    EXPECT_EQ(v.MS, c.first_item) << c.large;
    const term::Screen& screen = console.screen();
    EXPECT_EQ(screen.cell(c.top, v.MO - 1).ch, "┌"_cp[0]) << c.large;
    EXPECT_EQ(screen.text(c.first_item + 16, v.MO, 5), " 9  T") << c.large;
    EXPECT_EQ(screen.cell(c.bottom, v.MO - 1).ch, "└"_cp[0]) << c.large;
    EXPECT_EQ(screen.cell(v.MXS - 1, v.MO - 1).ch, "─"_cp[0]) << c.large;  // the frame, whole
  }
}

TEST_F(KitTest, DisabledEntriesAreSkippedAndTheEntryIndexComesBack) {
  v.MENU0 = 1;
  entries(6, 12, /*disabled=*/4);
  int s = 1;
  term.type({kDown, kDown, kDown, kEnter});  // the fourth menu item
  kit.TMENUZ(2, s, 'N', 'N');
  EXPECT_EQ(s, 5);
  // The disabled entry is written in the level string's second letter: "g".
  EXPECT_EQ(attr(v.MS + 6, v.MO), term::parse_attr("g"));
  EXPECT_EQ(v.SC2.cells.size(), 25u * 80u);

  // Starting on the disabled entry lights the one before it.
  s = 4;
  term.type(kEnter);
  kit.TMENUZ(2, s, 'N', 'N');
  EXPECT_EQ(s, 3);
  s = 6;
  term.type(kEnter);
  kit.TMENUZ(2, s, 'N', 'N');
  EXPECT_EQ(s, 6);
  s = 2;
  term.type(kEsc);
  kit.TMENUZ(2, s, 'N', 'N');
  EXPECT_EQ(s, 0);
}

TEST_F(KitTest, ArrowsInADropDownOpenTheNeighbourThroughTheKeyboard) {
  // A main bar and one drop-down level, driven the way the main menu does.
  const std::vector<std::string> bar = {" Egy ", " Kettő ", " Három "};
  v.MENU0 = 2;
  term.type({kEnter,    // on the bar: open " Kettő "
             kLeft,     // in its drop-down: to the left neighbour
             kEnter});  // in the drop-down under " Egy ": its first entry
  std::vector<int> opened;
  for (int pass = 0; pass < 2; ++pass) {
    Menu main;
    for (std::size_t i = 0; i < bar.size(); ++i)
      main.add(2, 2 + 10 * static_cast<int>(i), utf8_to_cp852(bar[i]));
    v.MENU0 = main.run(console, v.MENU0, "MENU0");
    opened.push_back(v.MENU0);
    entries(3, 10);
    int s = 1;
    kit.TMENUZ(2, s, 'B', 'J');
    if (pass == 0) {
      EXPECT_EQ(s, 0);  // BALRA's Esc closed it ...
      ASSERT_GE(console.queue().size(), 2u);
      EXPECT_EQ(console.queue().peek()->key, kLeft);  // ... and Left, Enter wait for the bar
    } else {
      EXPECT_EQ(s, 1);
    }
  }
  EXPECT_EQ(opened, (std::vector<int>{2, 1}));
  EXPECT_FALSE(console.bindings().bound(kLeft));
  EXPECT_FALSE(console.bindings().bound(kRight));

  kit.JOBRA();
  std::vector<term::Key> keys;
  while (!console.queue().empty()) keys.push_back(console.queue().pop()->key);
  EXPECT_EQ(keys, (std::vector<term::Key>{kEsc, kRight, kEnter}));
  kit.PGDN();  // outside a form: nothing for whatever reads next
  EXPECT_TRUE(console.queue().empty());
}

TEST_F(KitTest, OneRowChoiceStartsOnMfelAndEscGivesZero) {
  v.MFEL = 2;
  term.type(kEnter);
  kit.ALKERD(5, "Nyomtat?"_cp, {"Igen"_cp, "Nem"_cp, "Mégse"_cp});
  EXPECT_EQ(v.MFEL, 2);
  // Question in "w", options two columns after it, each a column apart.
  const auto& asked = term.shown.back();
  EXPECT_EQ(asked.rows.at(24),
            std::string("     Nyomtat?   Igen   Nem   Mégse "_cp) + std::string(45, ' '));
  EXPECT_EQ(asked.attr(24, 5), 0x07);
  EXPECT_EQ(asked.attr(24, 15), 0x80);  // SZINKERD's standard: n/n*
  EXPECT_EQ(asked.attr(24, 22), 0x6F);  // the chosen option lit: w+/gr
  // Answered, the question leaves the row, so that it is not taken for
  // the next one.
  EXPECT_EQ(row(24), std::string(80, ' '));

  v.MFEL = 2;
  term.type({kLeft, kEsc});
  kit.ALKERD(0, "", {"Igen"_cp, "Nem"_cp});
  EXPECT_EQ(v.MFEL, 0);
  EXPECT_FALSE(console.mouse_allowed());

  v.MFEL = 1;
  term.click(24, 8);  // on " Nem "
  kit.ALKERD(0, "", {"Igen"_cp, "Nem"_cp});
  EXPECT_EQ(v.MFEL, 2);
}

TEST_F(KitTest, AltCCopiesTheActiveFieldAndShowsTheClipboard) {
  kit.bind_session_keys();
  struct Case {
    FieldValue value;
    std::string want;
  } cases[] = {
      {NumberValue{*Decimal::parse("1234.5"), 10, 2}, "1234.50"},
      {NumberValue{*Decimal::parse("-7"), 8, 0}, "-7"},
      {std::string("  Kiss Béla   "), "Kiss Béla"},
      {*Date::from_ymd(2023, 9, 4), "2023.09.04"},
  };
  for (const auto& c : cases) {
    FieldValue value = c.value;
    if (auto* s = std::get_if<std::string>(&value)) *s = utf8_to_cp852(*s);
    v.active_field = [value] { return value; };
    term.shown.clear();
    term.type({term::key::kAltC, 'x', kEnter});  // 'x' ends the one-second wait
    EXPECT_EQ(console.wait_key().key, kEnter);
    EXPECT_EQ(cp852_to_utf8(console.clipboard()), c.want);
    EXPECT_TRUE(message_row(1).starts_with("A vágólap: " + c.want + " ")) << message_row(1);
    EXPECT_EQ(row(24), std::string(80, ' '));  // the row comes back
  }
  // A logical field, or no field at all, leaves the clipboard alone.
  v.active_field = [] { return FieldValue{true}; };
  term.type({term::key::kAltC, 'x', kEnter});
  console.wait_key();
  v.active_field = nullptr;
  term.type({term::key::kAltC, 'x', kEnter});
  console.wait_key();
  EXPECT_EQ(cp852_to_utf8(console.clipboard()), "2023.09.04");

  // Alt-V types the clipboard.
  term.type(term::key::kAltV);
  std::string typed;
  for (int i = 0; i < 10; ++i) typed += term::key::to_char(console.wait_key().key);
  EXPECT_EQ(typed, "2023.09.04");
}

TEST_F(KitTest, PopUpMessageBeepsWaitsAndClears) {
  term.type('a');
  EXPECT_TRUE(kit.ALU(""));
  EXPECT_EQ(term.sounds(), (std::vector<std::pair<int, int>>{{200, 4}}));
  EXPECT_EQ(term.keys_left(), 0u);  // it waited for the key

  term.shown.clear();
  term.type(kEnter);
  kit.ALU(std::string(100, 'z'));
  EXPECT_EQ(term.shown.back().utf8(24), std::string(80, 'z'));  // cut at the edge
  EXPECT_EQ(term.attr(24, 0), 0x02);                            // SZINKERET
  EXPECT_EQ(row(24), std::string(80, ' '));

  // A click dismisses it too.
  term.click(3, 3);
  kit.ALU("x");
  EXPECT_EQ(term.keys_left(), 0u);
  // Nothing typed: the message waits.
  EXPECT_THROW(kit.ALU("x"), term::NoMoreKeys);
}

TEST_F(KitTest, TitleLine) {
  v.JAR1 = "Bérfőzető"_cp;
  v.JAR2 = "Módosítás"_cp;
  v.record_count = [] { return 123L; };
  kit.INFO();
  const term::Screen& screen = console.screen();
  EXPECT_EQ(screen.text(0, 0, 24), " Bérfőzető    Módosítás "_cp);
  EXPECT_EQ(screen.text(0, 75, 5), " 123 ");
  EXPECT_EQ(attr(0, 0), 0x20);
  EXPECT_EQ(attr(0, 12), 0x07);  // the gap keeps the cleared row's colour
  v.record_count = [] { return 123456L; };
  kit.INFO();
  EXPECT_EQ(screen.text(0, 75, 4), "****");
}

}  // namespace
}  // namespace dz::ui
