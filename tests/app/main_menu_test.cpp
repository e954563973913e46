// Scenario tests of the main menu on the in-memory terminal: the main
// screen, the bar and its drop-downs, the context each operation gets, the
// rules that close a menu, the exit and the re-index entry.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "app/menu_session.h"
#include "core/text.h"
#include "register/unsettled_tax.h"

namespace dz::app::testing {
namespace {

using namespace dz::session;

using term::key::kDown;
using term::key::kEnter;
using term::key::kEsc;
using term::key::kHome;
using term::key::kLeft;
using term::key::kRight;

std::string u8(std::string_view cp852) {
  return cp852_to_utf8(cp852);
}

// The UTF-8 text of `len` cells of a shown row from column `col`.
std::string cells(const Shown& shown, int row, int col, int len) {
  const std::string& r = shown.utf8(row);
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < r.size();) {
    const auto b = static_cast<unsigned char>(r[i]);
    const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (column >= col && column < col + len) out += r.substr(i, n);
    i += n;
    ++column;
  }
  return out;
}

bool any_row_starts_with(const std::vector<Shown>& shown, int row, std::string_view text) {
  return std::any_of(shown.begin(), shown.end(),
                     [&](const Shown& s) { return s.utf8(row).starts_with(text); });
}

TEST(MainMenu, MainScreenShowsTitleBarAndVersionWithTheSecondItemLit) {
  MenuSession m;
  m.type({kEsc});
  EXPECT_EQ(m.run(), MenuOutcome::kExit);
  const Shown& first = m.shown().at(0);
  const std::string company = u8("Kökényesi Szeszfőzde"_cp);  // 20 characters

  EXPECT_EQ(cells(first, 0, 0, 15), " Durezezi 2024 ");
  EXPECT_EQ(cells(first, 0, (79 - 20) / 2, 20), company);
  EXPECT_EQ(cells(first, 0, 69, 11), "2024.03.15 ");
  EXPECT_EQ(first.attr(0, 40), term::parse_attr("n/w"));
  // The lines above and below the bar join the outer frame.
  EXPECT_EQ(
      first.utf8(1), "╠" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╣");
  EXPECT_EQ(first.utf8(3), first.utf8(1));
  EXPECT_EQ(first.utf8(2), "║ " + u8(" Törzsadatok "_cp) + "  " + " Forgalom " + "  " +
                               u8(" Számlázás "_cp) + "  " + u8(" Kimutatások "_cp) + "  " +
                               u8(" Segédletek "_cp) + "  " + u8(" Vége "_cp) + "  ║");
  EXPECT_EQ(cells(first, 23, 0, 9), "╚V02. 02═");
  EXPECT_EQ(first.attr(23, 1), term::parse_attr("w/n*"));
  // " Forgalom " is lit, with its message centred on the message row.
  const ui::ColorString bar("+g/n,w+/gr,n,n,g+/gr");
  EXPECT_EQ(first.attr(2, 17), bar.set.enhanced());
  EXPECT_EQ(first.attr(2, 2), bar.set.standard());
  EXPECT_EQ(cells(first, 24, 37, 6), u8("Főzés "_cp));
  EXPECT_EQ((m.s.screen().MEO), (std::array<int, 7>{0, 2, 17, 29, 42, 57, 71}));
}

TEST(MainMenu, LargeScreenSpreadsTheBar) {
  MenuSession m(2024, /*large=*/true);
  m.type({kEsc});
  m.run();
  const Shown& first = m.shown().at(0);
  EXPECT_EQ((m.s.screen().MEO), (std::array<int, 7>{0, 2, 20, 35, 51, 69, 86}));
  EXPECT_EQ(cells(first, 0, 85, 10), "2024.03.15");
  EXPECT_EQ(cells(first, 2, 20, 10), " Forgalom ");
  EXPECT_EQ(cells(first, 28, 1, 7), "V02. 02");
}

// Every drop-down's items exactly, on every second row from row 5 (the
// third level from row 13), inside a box of the drop-down's width; items
// that open a further level end in the triangle.
TEST(MainMenu, DropDownItemsAndTheirBoxes) {
  struct Case {
    const char* keys;
    int left;   // the items' column
    int width;  // the box's inner width less one
    std::vector<std::string_view> items;
  } const cases[] = {
      {"t",
       4,
       18,
       {" 1  Bérfőzető     ►"_cp, " 2  Cefre/párlat  ►"_cp, " 3  Számla cikk   ►"_cp,
        " 4  Konstansok    ►"_cp, " 5  NAV bejelentés "_cp, " 0  Elözö menü     "_cp}},
      {"f",
       19,
       21,
       {" 1  Főzés adatok     "_cp, " 2  Egysoros lista   ", " 3  Részletes lista  "_cp,
        " 4  Összesítő        "_cp, " 5  Böngészés        "_cp, " 6  NAV_J22 bevallás "_cp,
        " 7  NAV_J16 elszám.  "_cp, " 0  Elözö menü       "_cp}},
      {"s",
       31,
       26,
       {" 1  Készítés, nyomtatás    "_cp, " 2  Számla lista           "_cp,
        " 3  Böngészés              "_cp, " 4  Adóhatósági ellenőrzés "_cp,
        " 5  OSA kezelés            "_cp, " 0  Elözö menü             "_cp}},
      {"k",
       44,
       21,
       {" 1  Adó, mérőóra      "_cp, " 2  Adóelszámolás     "_cp, " 3  Cefrekészlet      "_cp,
        " 4  Szeszkészlet      "_cp, " 5  Kezelö kimutatás ►"_cp, " 0  Elözö menü        "_cp}},
      {"S",  // by a click, below
       53,
       20,
       {" 1  Listák kezelése ►"_cp, " 2  Újra indexelés   "_cp, " 3  Új év kezdése    "_cp,
        " 0  Elözö menü       "_cp}},
      {"t1",  // the table level, beside Törzsadatok
       23,
       22,
       {" 1  Felvitel           ", " 2  Keresés, módositás "_cp, " 3  Lista              ",
        " 0  Elözö menü         "_cp}},
  };
  for (const Case& c : cases) {
    MenuSession m;
    if (std::string_view(c.keys) == "S")
      m.click(2, 60);
    else
      m.type(c.keys);
    m.type({kEsc, kEsc, kEsc});
    m.run();
    const bool third = std::string_view(c.keys) == "t1";
    const Shown& open = m.shown().at(third ? 2 : 1);
    // The first item's message, centred on the message row.
    const std::string_view message = std::string_view(c.keys) == "f" ? "Bérfőzési napló"_cp
                                     : std::string_view(c.keys) == "k"
                                         ? "Adóbefizetések, mérőóra állás"_cp
                                         : std::string_view();
    EXPECT_EQ(cells(open, 24, (80 - static_cast<int>(message.size())) / 2,
                    static_cast<int>(message.size()) + 1),
              u8(message) + " ")
        << c.keys;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      const int row = (third ? 13 : 5) + 2 * static_cast<int>(i);
      std::string want = u8(c.items[i]);
      if (want.back() == '\x10') want = want.substr(0, want.size() - 1) + "►";
      const int len = static_cast<int>(c.items[i].size());
      EXPECT_EQ(cells(open, row, c.left, len), want) << c.keys << " item " << i + 1;
      EXPECT_EQ(cells(open, row, c.left - 1, 1), "│");
      EXPECT_EQ(cells(open, row, c.left + 1 + c.width, 1), "│") << c.keys << " item " << i + 1;
    }
  }
}

// Esc, " Vége " by its hot key and by a click all run the normal exit: the
// crash marker goes and nothing else is called.
TEST(MainMenu, EscVegeAndAClickOnVegeExit) {
  for (int how = 0; how < 3; ++how) {
    MenuSession m;
    if (how == 0) m.type({kEsc});
    if (how == 1) m.type("v");
    if (how == 2) m.click(2, 72);
    EXPECT_EQ(m.run(), MenuOutcome::kExit) << how;
    EXPECT_FALSE(fs::exists(m.year() / "gond.baj")) << how;
    EXPECT_TRUE(m.calls.empty()) << how;
    EXPECT_EQ(m.terminal().keys_left(), 0u) << how;
  }
}

// Left, Right and Esc in each drop-down. Each drop-down is recognised by
// an item that only it has: after the arrow that item's key must reach the
// drop-down that should be open.
TEST(MainMenu, ArrowsAndEscInEachDropDown) {
  struct Probe {
    const char* key;
    const char* operation;
  };
  const Probe probes[] = {
      {}, {"5", "NAVBEJ"}, {"1", "FOZNBE"}, {"4", "AHEASZ"}, {"3", "CEFREKESZ"}, {"1", "NYOMI"}};
  struct Case {
    int item;
    term::Key key;
    int open_after;  // the drop-down open after the key
  } const cases[] = {
      {1, kLeft, 1},  // nothing: the bar would wrap to " Vége "
      {1, kRight, 2}, {2, kLeft, 1},  {2, kRight, 3}, {3, kLeft, 2},  {3, kRight, 4},
      {4, kLeft, 3},  {4, kRight, 5}, {5, kLeft, 4},  {5, kRight, 5},  // nothing: " Vége " would
                                                                       // end the program
  };
  for (const Case& c : cases) {
    MenuSession m;
    m.type({kHome});
    for (int i = 1; i < c.item; ++i) m.type({kRight});
    m.type({kEnter, c.key});
    m.type(probes[c.open_after].key);
    m.type({kEsc, kEsc});
    EXPECT_EQ(m.run(), MenuOutcome::kExit);
    EXPECT_EQ(m.names(), std::vector<std::string>{probes[c.open_after].operation})
        << "item " << c.item << " key " << term::key::name(c.key);
  }
  // Esc closes a drop-down and leaves its item lit on the bar.
  for (int item = 1; item <= 5; ++item) {
    MenuSession m;
    m.type({kHome});
    for (int i = 1; i < item; ++i) m.type({kRight});
    m.type({kEnter, kEsc, kEnter});
    m.type(probes[item].key);
    m.type({kEsc, kEsc});
    EXPECT_EQ(m.run(), MenuOutcome::kExit);
    EXPECT_EQ(m.names(), std::vector<std::string>{probes[item].operation}) << "item " << item;
  }
}

// An item whose operation no module has brought says so and comes back to
// its drop-down; a registered neighbour still runs.
TEST(MainMenu, AnItemWithoutItsOperationSaysSo) {
  MenuSession m;
  m.s.registry.entry_points.set("NAVBEJ", {});
  m.s.registry.entry_points.set_listing({});
  m.type({kHome, kEnter});
  m.type("5");
  m.type({kEnter, kEsc, kRight, kEnter});
  m.type("2");
  m.type({kEnter});
  m.type("1");
  m.type({kEsc, kEsc});
  EXPECT_EQ(m.run(), MenuOutcome::kExit);
  EXPECT_TRUE(m.showed("Ez a menüpont még nem érhető el."_cp));
  EXPECT_EQ(m.names(), std::vector<std::string>{"FOZNBE"});
}

TEST(MainMenu, TableLevelSetsTheContextAndStartsOnSearch) {
  struct Want {
    const char* alias;
    std::string_view name;
    const char* key;
  } const want[] = {{},
                    {"vevo", "Bérfőzető"_cp, "vszkod"},
                    {"cefre", "Cefre/párlat"_cp, "cefrep"},
                    {"cikk", "Cikk", "cikkszam"},
                    {"konst", "Konstans", "konsev"}};
  for (int area = 1; area <= 4; ++area) {
    MenuSession m;
    m.type("t" + std::to_string(area));
    m.type({kEnter, kEsc, kEsc, kEsc});
    m.run();
    ASSERT_EQ(m.names(), std::vector<std::string>{"KERESES"}) << area;
    const Call& c = m.calls[0];
    EXPECT_EQ(c.ALLOMANY, area);
    EXPECT_EQ(c.area, area);
    EXPECT_EQ(c.AKTALL, want[area].alias);
    EXPECT_EQ(c.AKTNEV, want[area].name);
    EXPECT_EQ(c.AKTIND, want[area].key);
  }
}

// The third level closes for Felvitel of mash kinds and constants, Lista of
// items and constants, and on Left, Right, Esc and " 0". After a close, the
// Törzsadatok drop-down is open on the same table: Enter opens its third
// level again (on item 2) and Enter there searches.
TEST(MainMenu, TableLevelCloseRules) {
  const std::vector<std::string> F(3, "FELVITEL"), L(3, "LISTA"), K{"KERESES"};
  struct Case {
    int area;
    term::Key key;
    std::vector<std::string> calls;
  } const cases[] = {
      {1, '1', F}, {2, '1', K}, {3, '1', F},   {4, '1', K},    {1, '3', L}, {2, '3', L},
      {3, '3', K}, {4, '3', K}, {1, kLeft, K}, {3, kRight, K}, {2, '0', K}, {4, kEsc, K},
  };
  for (const Case& c : cases) {
    MenuSession m;
    m.type("t" + std::to_string(c.area));
    m.type({c.key, kEnter, kEnter, kEsc, kEsc, kEsc});
    m.run();
    EXPECT_EQ(m.names(), c.calls) << "area " << c.area << " key " << term::key::name(c.key);
  }
}

TEST(MainMenu, ForgalomGivesTheRegisterContextAndTheOutputFlagToEveryItem) {
  MenuSession m;
  m.type("f123456");
  m.type({kEsc, kEsc});
  m.run();
  EXPECT_EQ(m.names(), (std::vector<std::string>{"FOZNBE", "FOZLISTA", "FOZLISTA", "FOZLISTA",
                                                 "BONGESZ", "NAV_J22"}));
  for (std::size_t i = 0; i < m.calls.size(); ++i) {
    const Call& c = m.calls[i];
    EXPECT_EQ(c.ALLOMANY, 5);
    EXPECT_EQ(c.area, 5);
    EXPECT_EQ(c.AKTALL, "divavo");
    EXPECT_EQ(c.AKTNEV, "Főzés"_cp);
    EXPECT_EQ(c.AKTIND, "avbizszam");
    EXPECT_TRUE(c.ANYOM) << i;                    // set again before each item
    EXPECT_EQ(c.MENU1, static_cast<int>(i) + 1);  // FOZLISTA's form
  }
}

TEST(MainMenu, J16OnlyForCompaniesThatSettleIt) {
  struct Case {
    std::vector<std::string> companies;
    bool settles;
  } const cases[] = {{{}, false}, {{"7"}, false}, {{"1"}, true}, {{"001"}, true}};
  for (const Case& c : cases) {
    MenuSession m;
    m.s.settings.j16_companies = c.companies;
    m.type("f7");
    m.type({kEsc, kEsc, kEsc});  // the first one answers the message, if any
    m.run();
    const std::vector<std::string> want =
        c.settles ? std::vector<std::string>{"NAV_J16"} : std::vector<std::string>{};
    EXPECT_EQ(m.names(), want);
    EXPECT_EQ(any_row_starts_with(m.shown(), 24, "Itt nem kell."), !c.settles);
  }
}

// Items 2 and 3 of Számlázás need a right code; without it the drop-down
// closes without a word ("4" then falls on the bar, which has no such item).
TEST(MainMenu, InvoiceListAndBrowseFollowTheRightCode) {
  struct Case {
    const char* jogsz;
    const char* item;
    std::vector<std::string> calls;
  } const cases[] = {
      {"4", "2", {"LISTASZ", "AHEASZ"}}, {"5", "2", {}}, {"1", "3", {"BONGESZ", "AHEASZ"}},
      {"2", "3", {"BONGESZ", "AHEASZ"}}, {"3", "3", {}},
  };
  for (const Case& c : cases) {
    MenuSession m;
    m.s.workstation.JOGSZ = c.jogsz;
    m.type(std::string("s") + c.item + "4");
    m.type({kEsc, kEsc});
    m.run();
    EXPECT_EQ(m.names(), c.calls) << c.jogsz << " " << c.item;
    EXPECT_TRUE(m.terminal().sounds().empty());
    for (const Call& call : m.calls) {
      EXPECT_EQ(call.ALLOMANY, 6);
      EXPECT_EQ(call.area, 6);
      EXPECT_EQ(call.AKTALL, "szamla");
      EXPECT_EQ(call.AKTNEV, "Számlázás"_cp);
      EXPECT_EQ(call.AKTIND, "szamszam+tipus");
    }
  }
}

// Before 2020 the online reporting item is shown dimmed and cannot be
// chosen: its key does nothing and Down from item 4 skips it.
TEST(MainMenu, OnlineReportingItemIsDimmedBefore2020) {
  for (int year : {2019, 2020}) {
    MenuSession m(year);
    m.type("s54");
    m.type({kDown, kEnter, kEsc, kEsc});
    m.run();
    const std::vector<std::string> want =
        year < 2020 ? std::vector<std::string>{"AHEASZ"}
                    : std::vector<std::string>{"OSAKEZ", "AHEASZ", "OSAKEZ"};
    EXPECT_EQ(m.names(), want);
    const Shown& open = m.shown().at(1);  // the drop-down waiting for "5"
    EXPECT_EQ(cells(open, 13, 31, 27), u8(" 5  OSA kezelés            "_cp));
    const ui::ColorString level2("+gr/n,w+/gr,n,n,g+/gr");
    EXPECT_EQ(open.attr(13, 31), year < 2020 ? term::parse_attr("g") : level2.set.standard());
  }
}

TEST(MainMenu, InvoiceEntryPacksTheLinesOfADeletedInvoice) {
  MenuSession m;
  append_rows(m.table("tetel"), {{{"SZAMSZAM", std::string("000001")}},
                                 {{"SZAMSZAM", std::string("000002")}},
                                 {{"SZAMSZAM", std::string("000003")}}});
  m.s.identity.ED = *Date::from_ymd(2024, 4, 30);
  bool screen_cleared = false;
  m.on_call = [&](std::string_view, Session& s) {
    EXPECT_EQ(s.kit.state().JAR2, "Felvitel");
    EXPECT_TRUE(s.identity.ED.empty());
    s.kit.console().refresh();
    screen_cleared = m.terminal().row_text(2) == std::string(80, ' ');
    xbase::Table& lines = *s.data.areas.table(7);
    lines.go_to(2);
    lines.mark_deleted();
    lines.commit();
    s.menu.TORLES = true;
  };
  m.type("s1");
  m.type({kEsc, kEsc});
  m.run();
  EXPECT_EQ(m.names(), std::vector<std::string>{"BIZONY"});
  EXPECT_TRUE(screen_cleared);
  EXPECT_FALSE(m.s.menu.TORLES);
  auto lines = xbase::Table::open(m.table("tetel"), xbase::Access::kExclusive);
  ASSERT_TRUE(lines.table);
  ASSERT_EQ(lines.table->record_count(), 2u);
  lines.table->go_to(2);
  EXPECT_EQ(std::get<std::string>(lines.table->get("SZAMSZAM")), "000003");
}

// The unsettled spirit tax: certificates issued up to today (KDATE,
// 2024.03.15) whose tax no payment has settled.
TEST(MainMenu, KimutatasokComputesUnsettledSpiritTaxAndGoesToTheTopOfBothTables) {
  MenuSession m;
  auto job = [](const char* number, const char* issued, const char* settled, int tax) {
    Row r{{"AVBIZSZAM", std::string(number)}, {"SZESZADO", Decimal::from_int(tax)}};
    if (*issued) r.emplace_back("SZARMDAT", *Date::parse(issued));
    if (*settled) r.emplace_back("SZARVDAT", *Date::parse(settled));
    return r;
  };
  append_rows(m.table("divavo"),
              {
                  job("E", "2024.02.01", "2024.03.01", 50000),                       // settled
                  job("A", "2024.03.01", "", 1000), job("C", "2024.03.16", "", 30),  // after today
                  job("B", "2024.03.15", "", 200), job("D", "", "", 4),  // no certificate yet
              });
  append_rows(m.table("adoelsz"), {{{"ADODATUM", *Date::from_ymd(2024, 2, 1)}},
                                   {{"ADODATUM", *Date::from_ymd(2024, 1, 1)}}});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> positions;  // register, tax table
  m.on_call = [&](std::string_view, Session& s) {
    EXPECT_EQ(reg::SUSZESZADO(s.data, s.KDATE()), Decimal::from_int(1200));
    positions.emplace_back(s.data.areas.table(5)->recno(), s.data.areas.table(8)->recno());
    s.data.areas.table(5)->go_bottom();
    s.data.areas.table(8)->go_bottom();
  };
  m.type("k12");
  m.type({kEsc, kEsc});
  m.run();
  ASSERT_EQ(m.names(), (std::vector<std::string>{"BONGESZ", "ADOLISTA"}));
  for (const Call& c : m.calls) {
    EXPECT_EQ(c.ALLOMANY, 8);
    EXPECT_EQ(c.area, 8);
    EXPECT_EQ(c.AKTALL, "adoelsz");
    EXPECT_EQ(c.AKTNEV, "Adóelszám"_cp);
    EXPECT_EQ(c.AKTIND, "adodatum");
    EXPECT_TRUE(c.ANYOM);
  }
  // First in key order: register "A" (record 2), tax entry of 1 January (record 2).
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> top(2, {2u, 2u});
  EXPECT_EQ(positions, top);
}

// The drop-down reopens on the item last chosen while the user stays off
// the bar; from the bar it starts on item 1. The screen an operation left
// behind is gone when the menu waits again.
TEST(MainMenu, DropDownReopensOnTheLastItemAndTheScreenComesBack) {
  MenuSession m;
  m.on_call = [](std::string_view, Session& s) {
    s.kit.screen().clear_all();
    s.kit.screen().write(0, 0, "SZEMET");
  };
  m.type("f3");
  m.type({kEnter, kEsc, kEnter, kEnter, kEsc, kEsc});
  m.run();
  EXPECT_EQ(m.names(), (std::vector<std::string>{"FOZLISTA", "FOZLISTA", "FOZNBE"}));
  EXPECT_EQ(m.calls[1].MENU1, 3);
  for (const Shown& shown : m.shown()) EXPECT_TRUE(shown.utf8(0).starts_with(" Durezezi 2024"));
}

TEST(MainMenu, ReindexEndsKeepingTheCrashMarker) {
  MenuSession m;
  m.click(2, 60);  // " Segédletek "
  m.type("2x");
  EXPECT_EQ(m.run(), MenuOutcome::kRestart);
  EXPECT_TRUE(any_row_starts_with(m.shown(), 24, u8("Indítsa újra a programot!"_cp)));
  EXPECT_EQ(m.terminal().keys_left(), 0u);  // it waited for the key
  EXPECT_TRUE(fs::exists(m.year() / "gond.baj"));
  for (int area = 1; area <= 9; ++area) EXPECT_EQ(m.s.data.areas.table(area), nullptr) << area;
  EXPECT_TRUE(m.calls.empty());
}

TEST(EntryPoints, UnknownNamesAreRefusedAndMissingOnesDoNothing) {
  session::EntryPoints table;
  EXPECT_THROW(table.set("FOZNBEE", [](Session&) {}), std::invalid_argument);
  int calls = 0;
  table.set("NYOMI", [&](Session&) { ++calls; });
  term::MemoryBackend term;
  term::Console console(term);
  Session session(console);
  table.call("NYOMI", session);
  table.call("KEZELO", session);
  table.set("NYOMI", {});
  table.call("NYOMI", session);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dz::app::testing
