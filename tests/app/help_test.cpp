// F1 in forms and menus, on a session with the year's tables open, on the
// in-memory terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/help.h"
#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "session/session.h"
#include "session/session_error.h"
#include "setup/setup.h"
#include "support/recording_terminal.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "term/memory_backend.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/popup_calendar.h"
#include "xbase/table.h"

namespace dz::app {
namespace {

using namespace dz::session;

namespace fs = std::filesystem;
namespace key = term::key;
using term::parse_attr;

using dz::testing::RecordingTerminal;

using dz::testing::append_rows;
using dz::testing::Row;

// Builds an empty year of tables under a temporary root and fills in the session's paths,
// identity, processing date 2024-03-15, table list and three VAT keys. Help and session keys are
// bound before each test. The destructor closes every work area and clears the calendar's today.
class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    year_ = base_ / "DIVAVO" / "PROBA" / "2024";
    fs::create_directories(year_);
    setup::create_year_tables(year_);
    s.paths.root = base_;
    s.paths.program = base_ / "DIVAVO";
    s.paths.year = year_;
    s.data.dirs = s.paths.directories();
    s.identity.MUEV = "2024";
    s.KDATE() = *Date::from_ymd(2024, 3, 15);
    // The tests append ",irszam," style names to this list to make a root table count as present.
    s.lists.DBEDITES = ",vszkod,vsznev,cefrep,mero,cikkszam,avbizszam,szamszam,hsbszam,";
    auto vat = [](std::string_view text, bool sales, std::string_view case_code) {
      VatKey k;
      k.KAFAKULCS = std::string(text);
      k.KHVK = sales;
      k.KVCASE = std::string(case_code);
      return k;
    };
    // Each key's text starts with its code. KHVK marks keys usable on sales, so AM (false) is
    // greyed in the VAT list.
    s.lists.vat_keys = {vat("27 27%-os ÁFA                 "_cp, true, ""),
                        vat("AM Alanyi mentes              "_cp, false, "AAM"),
                        vat("5  5%-os ÁFA                  "_cp, true, "")};
    bind_help(s);
    s.kit.bind_session_keys();
    // The form flags are shared across forms, so each test starts from the defaults.
    ui::form_flags() = ui::FormFlags();
  }
  ~HelpTest() override {
    s.data.areas.close_all();
    ui::set_calendar_today({});
  }

  fs::path table(std::string_view name) const { return year_ / (std::string(name) + ".dbf"); }

  // The year's tables in their work areas, `area` selected.
  void open_tables(int area) {
    // Each session table opens exclusively in its own work area under its name, and missing files
    // are skipped. The tests rely on cefre in 2, cikk in 3 and adoelsz in 8.
    for (const data::TableSpec* def : data::session_tables()) {
      auto opened = xbase::Table::open(s.data.dirs.table_file(*def), xbase::Access::kExclusive);
      if (!opened.table) continue;
      data::open_indexes(*opened.table, *def);
      s.data.areas.use(def->work_area, std::move(opened.table), def->name);
    }
    s.data.areas.select(area);
  }

  void root_table(std::string_view name, const xbase::Structure& structure,
                  const std::vector<Row>& rows) {
    // Root tables such as irszam live in base_, not in the year directory.
    const fs::path file = base_ / (std::string(name) + ".dbf");
    xbase::Table::create(file, structure);
    append_rows(file, rows);
  }

  // A form field on a buffer variable, read with the standard editor.
  ui::FormField& field(ui::Form& form, int row, int col, const std::string& name, Value initial,
                       std::string picture = {}) {
    // The variable is set first, so the field's getter sees the initial value; the form then edits
    // it through the get/set pair.
    s.data.buffer.set(name, std::move(initial));
    return form.add(row, col,
                    ui::bind([this, name] { return s.data.buffer.get(name); },
                             [this, name](const Value& v) { s.data.buffer.set(name, v); }, name),
                    std::move(picture));
  }
  const std::string& text(std::string_view name) { return s.data.buffer.text(name); }

  void type(std::initializer_list<term::Key> keys) { term_.type(keys); }
  void type(std::string_view utf8) { term_.type_text(utf8); }
  const RecordingTerminal::Shown& shown(std::size_t i) const { return term_.shown.at(i); }
  const std::vector<RecordingTerminal::Shown>& all_shown() const { return term_.shown; }

  RecordingTerminal term_{25, 80};
  term::Console console_{term_, 25, 80};

 public:
  Session s{console_};

 protected:
  dz::testing::TempDir temp_{"dz_help"};
  const fs::path base_ = temp_.path();
  fs::path year_;
};

// A leading X is dropped and one trailing digit is removed, in upper case. MENU0 has no X, so it
// only loses the 0. XP12 loses one digit only, giving P1.
TEST(HelpBaseName, DropsTheBufferPrefixAndOneDigit) {
  const std::pair<const char*, const char*> cases[] = {
      {"XCEFREP2", "CEFREP"},  {"XMERO1", "MERO"}, {"xvfm", "VFM"},
      {"XSZARMIG", "SZARMIG"}, {"MENU0", "MENU"},  {"XP12", "P1"},
  };
  for (const auto& [variable, base] : cases) EXPECT_EQ(help_base_name(variable), base) << variable;
}

// F1 opens the list, Down moves from P to A, Enter chooses, and the last Enter leaves the form.
// shown(1) is the open list.
TEST_F(HelpTest, PaymentMethodListPutsTheChosenCodeIntoTheField) {
  for (const char* name : {"XFIZMOD", "XVFM"}) {
    SCOPED_TRACE(name);
    term_.shown.clear();
    ui::Form form(s.kit);
    field(form, 10, 20, name, std::string(" "));
    type({key::kF1, key::kDown, key::kEnter, key::kEnter});
    form.read();
    EXPECT_EQ(text(name), "A");
    // The list at row 2, column 2, as wide as its first entry.
    const auto& list = shown(1);
    EXPECT_EQ(list.text(2, 2, 1), "┌"_cp);
    EXPECT_EQ(list.text(3, 3, 13), "P  készpénz  "_cp);
    EXPECT_EQ(list.text(4, 3, 13), "A  átutalás  "_cp);
    EXPECT_EQ(list.text(5, 16, 1), "│"_cp);
    EXPECT_EQ(list.attrs[3][3], parse_attr("bg+/b"));  // an empty field starts on the first
    // Gone once chosen; the field shows the code.
    EXPECT_EQ(shown(2).attrs[4][3], parse_attr("bg+/b"));
    EXPECT_EQ(shown(3).text(3, 3, 13), std::string(13, ' '));
    EXPECT_EQ(shown(3).text(10, 20, 1), "A");
  }
}

// The list opens on the field's "5". Up passes over AM, which is not for sales, and stops on 27.
// The right corner is at column 3 + 37 = 40.
TEST_F(HelpTest, VatListStartsOnTheFieldsCodeAndKeepsUnsaleableCodesOut) {
  ui::Form form(s.kit);
  field(form, 10, 20, "XAFAKULCS", std::string("5 "));
  // Up from "5": the key not usable on sales is passed over.
  type({key::kF1, key::kUp, key::kEnter, key::kEnter});
  form.read();
  EXPECT_EQ(text("XAFAKULCS"), "27");

  const auto& list = shown(1);
  const int width = 30 + 7;
  EXPECT_EQ(list.text(2, 3 + width, 1), "┐"_cp);
  EXPECT_EQ(list.text(4, 3, 35), "AM Alanyi mentes                AAM"_cp);
  EXPECT_EQ(list.attrs[5][3], parse_attr("bg+/b"));  // starts on "5"
  EXPECT_EQ(list.attrs[4][3], parse_attr("n+/bg"));  // greyed
  EXPECT_EQ(list.attrs[3][3], parse_attr("n/bg"));
  EXPECT_EQ(shown(2).attrs[3][3], parse_attr("bg+/b"));
}

// Area 5 is current and cefre stands on record 1. F1 on "KOR" opens the browse on KORTE, the first
// kind from KOR on, and Down reaches SZILVA. Afterwards both the area and the record are back.
TEST_F(HelpTest, MashKindLookUpStartsOnTheTypedKindAndTakesTheChoice) {
  append_rows(table("cefre"), {{{"CEFREP", std::string("ALMA")}, {"VTSZ", std::string("22089071")}},
                               {{"CEFREP", std::string("BARACK")}},
                               {{"CEFREP", std::string("KORTE")}},
                               {{"CEFREP", std::string("SZILVA")}}});
  open_tables(5);
  xbase::Table& cefre = *s.data.areas.table(2);
  cefre.go_to(1);

  ui::Form form(s.kit);
  field(form, 8, 30, "XCEFREP1", pad_right("ALMA", 14));
  field(form, 9, 30, "XCEFREP2", pad_right("KOR", 14));
  type({key::kEnter});                        // the first mash kind
  type({key::kF1, key::kDown, key::kEnter});  // KORTE, then SZILVA
  type({key::kEnter});
  form.read();
  EXPECT_EQ(text("XCEFREP2"), pad_right("SZILVA", 14));
  EXPECT_EQ(text("XCEFREP1"), pad_right("ALMA", 14));
  EXPECT_EQ(s.data.areas.current(), 5);  // the register is current again
  EXPECT_EQ(cefre.recno(), 1u);          // and the mash kinds where they were

  // Framed, top row at most 5, at the right edge but inside the form's
  // frame (column 79, row 23); as wide as CEFREP and VTSZ need, as tall as
  // the kinds need.
  const int left = 78 - (14 + 4 + 8 + 2) - 5;
  const auto& browse = shown(2);
  EXPECT_EQ(browse.text(5, left, 1), "┌"_cp);
  EXPECT_EQ(browse.text(5, 78, 1), "┐"_cp);
  EXPECT_EQ(browse.text(12, left, 1), "└"_cp);
  EXPECT_EQ(browse.text(12, 78, 1), "┘"_cp);
  EXPECT_EQ(browse.text(6, left + 1, 6), "CEFREP");
  EXPECT_EQ(browse.text(8, left + 1, 6), "ALMA  ");
  EXPECT_EQ(browse.text(10, left + 1, 6), "KORTE ");
  EXPECT_EQ(browse.attrs[10][left + 1], parse_attr("bg+/b"));  // positioned on the typed kind

  // A letter jumps; Esc leaves the field as it was.
  term_.shown.clear();
  ui::Form again(s.kit);
  field(again, 9, 30, "XCEFREP2", pad_right("ALMA", 14));
  // The letter b jumps to BARACK. In the third form, Esc leaves ALMA in place.
  type({key::kF1, key::of('b'), key::kEnter, key::kEnter});
  again.read();
  EXPECT_EQ(text("XCEFREP2"), pad_right("BARACK", 14));
  ui::Form third(s.kit);
  field(third, 9, 30, "XCEFREP2", pad_right("ALMA", 14));
  type({key::kF1, key::kDown, key::kEsc, key::kEnter});
  third.read();
  EXPECT_EQ(text("XCEFREP2"), pad_right("ALMA", 14));
}

// irszam is not in DBEDITES, so F1 on the post code shows the double-framed editing-keys panel
// instead, and Esc closes it.
TEST_F(HelpTest, PostCodeWithoutTheRootTableShowsTheEditingKeys) {
  open_tables(1);
  ui::Form form(s.kit);
  field(form, 10, 20, "XIRSZAM", std::string("    "));
  type({key::kF1, key::kEsc, key::kEnter});
  form.read();
  EXPECT_EQ(shown(1).text(2, 8, 57),
            "     Adatfelvitelnél és kereséskor használható billentyük"_cp);
  EXPECT_EQ(shown(1).text(12, 8, 41), "↑            A kurzor az elözö mezöre áll"_cp);
  EXPECT_EQ(shown(1).text(1, 2, 1), "╔"_cp);
  EXPECT_FALSE(shown(2).has("Adatfelvitelnél"_cp));
}

// The list names irszam but no file exists. The program ends with code 1 and a message on row 24,
// with every table closed.
TEST_F(HelpTest, PostCodeTableThatCannotBeOpenedEndsTheProgram) {
  open_tables(1);
  s.lists.DBEDITES += "irszam,";  // as if the table had been there at start
  ui::Form form(s.kit);
  field(form, 10, 20, "XIRSZAM", std::string("    "));
  type({key::kF1, key::kEnter});
  int code = -1;
  try {
    form.read();
  } catch (const ProgramEnd& end) {
    code = end.exit_code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(shown(1).rows[24].find("Más matat itt! "_cp) != std::string::npos);
  EXPECT_TRUE(shown(1).rows[24].find("irszam") != std::string::npos);
  EXPECT_EQ(s.data.areas.table(1), nullptr);  // every table closed
}

// "60" positions on 6000. "10" finds 1011, whose place joins HELYSEG and TELEPR. F12 switches to
// place order, where "s" finds Szekszárd first. Each time the table closes again, area 1 is
// current, and both index files remain in the year directory.
TEST_F(HelpTest, PostCodeLookUpFillsThePlaceAndSearchesPlacesByCollation) {
  root_table("irszam", setup::irszam_structure(),
             {{{"IRSZAM", std::string("1011")},
               {"HELYSEG", std::string("Budapest")},
               {"TELEPR", std::string("I. ker")}},
              {{"IRSZAM", std::string("6000")}, {"HELYSEG", std::string("Kecskemét"_cp)}},
              {{"IRSZAM", std::string("7100")}, {"HELYSEG", std::string("Szekszárd"_cp)}},
              {{"IRSZAM", std::string("8000")}, {"HELYSEG", std::string("Székesfehérvár"_cp)}}});
  s.lists.DBEDITES += "irszam,";
  open_tables(1);
  const struct {
    std::string typed;
    std::vector<term::Key> keys;
    std::string code;
    std::string_view place;
  } cases[] = {
      {"60", {}, "6000", "Kecskemét "_cp},
      {"10", {}, "1011", "Budapest I. ker"},
      // Place order: "s" finds Szekszárd before Székesfehérvár.
      {"    ", {key::kF12, key::of('s')}, "7100", "Szekszárd "_cp},
      {"    ", {key::kF12, key::of('s'), key::kDown}, "8000", "Székesfehérvár "_cp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    s.data.buffer.set("XHELYSEG", std::string(20, ' '));
    ui::Form form(s.kit);
    field(form, 10, 20, "XIRSZAM", c.typed);
    type({key::kF1});
    for (term::Key k : c.keys) type({k});
    type({key::kEnter, key::kEnter});
    form.read();
    EXPECT_EQ(text("XIRSZAM"), c.code);
    EXPECT_EQ(text("XHELYSEG"), pad_right(c.place, 24));
    EXPECT_EQ(s.data.areas.area_of("irszam"), 0);  // closed again
    EXPECT_EQ(s.data.areas.current(), 1);
  }
  EXPECT_TRUE(fs::exists(year_ / "irsz1.ntx"));
  EXPECT_TRUE(fs::exists(year_ / "irsz2.ntx"));
}

// Collation puts u before ú, so "ut" picks utca while "út" picks út; a typed letter jumps to the
// first kind starting with it.
TEST_F(HelpTest, StreetKindsArePositionedAndSearchedByCollation) {
  root_table("kozterj", setup::kozterj_structure(),
             {{{"KOZTERJ", std::string("út"_cp)}},
              {{"KOZTERJ", std::string("köz"_cp)}},
              {{"KOZTERJ", std::string("utca")}},
              {{"KOZTERJ", std::string("tér"_cp)}}});
  s.lists.DBEDITES += "kozterj,";
  open_tables(1);
  const struct {
    std::string_view typed;
    std::vector<term::Key> keys;
    std::string_view chosen;
  } cases[] = {
      {"ut", {}, "utca"},      // u before ú
      {"út"_cp, {}, "út"_cp},  // the accent counts
      {"", {key::of('K')}, "köz"_cp},
      {"", {key::of('t')}, "tér"_cp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui::Form form(s.kit);
    field(form, 10, 20, "XKOZTERJ", pad_right(c.typed, 15));
    type({key::kF1});
    for (term::Key k : c.keys) type({k});
    type({key::kEnter, key::kEnter});
    form.read();
    EXPECT_EQ(text("XKOZTERJ"), pad_right(c.chosen, 15));
  }
  EXPECT_TRUE(fs::exists(year_ / "kztrj.ntx"));
}

// Payments are in area 8 on record 3. The browse lists M1 and M2 once each, and the record without
// a meter adds no row. Afterwards the payments keep one index, order 1 and record 3.
TEST_F(HelpTest, MeterLookUpListsEachMeterOnce) {
  append_rows(table("adoelsz"),
              {{{"ADODATUM", *Date::from_ymd(2024, 1, 5)}, {"MERO", std::string("M2")}},
               {{"ADODATUM", *Date::from_ymd(2024, 1, 6)}, {"MERO", std::string("M1")}},
               {{"ADODATUM", *Date::from_ymd(2024, 1, 7)}, {"MERO", std::string("M2")}},
               {{"ADODATUM", *Date::from_ymd(2024, 1, 8)}}});
  open_tables(8);
  xbase::Table& payments = *s.data.areas.table(8);
  payments.go_to(3);
  ui::Form form(s.kit);
  field(form, 10, 20, "XMERO", std::string(5, ' '));
  type({key::kF1, key::kDown, key::kEnter, key::kEnter});
  form.read();
  EXPECT_EQ(text("XMERO"), "M2   ");
  const auto& browse = shown(1);
  // Traced: 78 - 9 - 5 + 1 = 65, the first column inside the frame.
  const int left = 78 - 9 - 5 + 1;  // inside the frame
  EXPECT_EQ(browse.text(8, left, 5), "M1   ");
  EXPECT_EQ(browse.text(9, left, 5), "M2   ");
  EXPECT_EQ(browse.text(10, left, 5), "─────"_cp);  // no third row: each meter once
  // The payments are back in their own order, on their record.
  EXPECT_EQ(payments.index_count(), 1u);
  EXPECT_EQ(payments.order(), 1);
  EXPECT_EQ(payments.recno(), 3u);
  EXPECT_EQ(s.data.areas.area_of("mero"), 0);
}

// Down then Enter divides the gross price by the item's rate: 1270 / 1.27 = 1000, 100 / 1.27 =
// 78.74, 105 / 1.05 = 100. Enter on the first choice, or Esc, keeps the price. For item 3, AM is
// no rate, so F1 shows the editing keys instead.
TEST_F(HelpTest, GrossPriceBecomesNetAtTheItemsRate) {
  append_rows(table("cikk"), {{{"CIKKSZAM", std::string("01")}, {"AFAKULCS", std::string("27")}},
                              {{"CIKKSZAM", std::string("02")}, {"AFAKULCS", std::string("5 ")}},
                              {{"CIKKSZAM", std::string("03")}, {"AFAKULCS", std::string("AM")}}});
  open_tables(6);
  xbase::Table& items = *s.data.areas.table(3);
  const struct {
    std::uint32_t item;
    const char* gross;
    std::vector<term::Key> keys;
    const char* net;
  } cases[] = {
      {1, "1270", {key::kDown, key::kEnter}, "1000"},
      {1, "100", {key::kDown, key::kEnter}, "78.74"},
      {2, "105", {key::kDown, key::kEnter}, "100"},
      {1, "1270", {key::kEnter}, "1270"},  // the first choice leaves it
      {1, "1270", {key::kEsc}, "1270"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gross) + " " + std::to_string(c.item));
    items.go_to(c.item);
    term_.shown.clear();
    ui::Form form(s.kit);
    field(form, 12, 15, "XEAR", *Decimal::parse(c.gross), "@E 999999999.99");
    type({key::kF1});
    for (term::Key k : c.keys) type({k});
    type({key::kEnter});
    form.read();
    EXPECT_EQ(s.data.buffer.number("XEAR"), *Decimal::parse(c.net));
    EXPECT_EQ(shown(1).text(14, 71, 5), " ÁFA "_cp);
    EXPECT_EQ(shown(1).text(15, 66, 11), "össz- 0   %"_cp);
  }
  // A code that is no rate: the price field shows the editing keys.
  items.go_to(3);
  term_.shown.clear();
  ui::Form form(s.kit);
  field(form, 12, 15, "XEAR", Decimal(1270), "@E 999999999.99");
  type({key::kF1, key::kEsc, key::kEnter});
  form.read();
  EXPECT_TRUE(shown(1).has("Adatfelvitelnél"_cp));
}

// The rate comes from the form's typed 18, not from an item or the VAT list: 118 / 1.18 = 100.
TEST_F(HelpTest, ItemFormTakesTheTypedVatCode) {
  open_tables(3);
  ui::Form form(s.kit);
  field(form, 10, 15, "XAFAKULCS", std::string("18"));
  field(form, 12, 15, "XEAR", Decimal(118), "@E 999999999.99");
  type({key::kEnter, key::kF1, key::kDown, key::kEnter, key::kEnter});
  form.read();
  EXPECT_EQ(s.data.buffer.number("XEAR"), Decimal(100));
}

// The KOVET help is replaced by a stub that writes the number. F1 on XSZARMIG runs it, and the
// field shows the value straight away.
TEST_F(HelpTest, CertificateNumberComesFromTheProposal) {
  s.registry.help.set("KOVET", [](Session& session) {
    session.data.buffer.set("XSZARMIG", pad_right("A00042", 12));
  });
  ui::Form form(s.kit);
  field(form, 6, 48, "XSZARMIG", std::string(12, ' '));
  type({key::kF1});
  type({key::kEnter});
  form.read();
  EXPECT_EQ(text("XSZARMIG"), pad_right("A00042", 12));
  EXPECT_EQ(shown(1).text(6, 48, 6), "A00042");
}

// MENU0 ends the hint with the first letter, MENU1 and MENU2 with the item number. The hint sits
// in a frame across rows 22..24, x closes it, and Enter then picks item 1.
TEST_F(HelpTest, MenuHintNamesTheWayToChoose) {
  const struct {
    const char* variable;
    std::string_view ending;
  } cases[] = {
      {"MENU0", "kezdöbetü"_cp}, {"MENU1", "menüpont száma"_cp}, {"MENU2", "menüpont száma"_cp}};
  for (const auto& c : cases) {
    term_.shown.clear();
    ui::Menu menu;
    menu.add(2, 2, " Törzsadatok "_cp);
    menu.add(2, 17, " Forgalom "_cp);
    type({key::kF1, key::of('x'), key::kEnter});
    EXPECT_EQ(menu.run(console_, 1, c.variable), 1);
    const auto& hint = shown(1);
    const std::string line =
        std::string("Választás ↑ vagy ↓ majd ENTER , vagy a "_cp) + std::string(c.ending);
    EXPECT_EQ(hint.text(23, 12, static_cast<int>(line.size())), line) << c.variable;
    EXPECT_EQ(hint.text(22, 0, 1), "┌"_cp);
    EXPECT_EQ(hint.text(24, 79, 1), "┘"_cp);
  }
}

// The F1 binding runs with XSEMMI, which has no help of its own. The queued F1 is read by the
// panel as an ordinary key that closes it. Text, colours, cursor and cursor shape are all
// restored, and Esc reaches the test's handler only after the help is gone.
TEST_F(HelpTest, TheFramePutsEverythingBack) {
  int esc = 0;
  console_.bindings().set(key::kEsc, [&](const term::KeyContext&) { ++esc; });
  term::Screen& screen = s.kit.screen();
  screen.set_color("w/b");
  screen.write(5, 5, "before");
  const term::ColorSet colors = screen.colors();
  screen.set_cursor(7, 9);
  screen.set_cursor_shape(term::CursorShape::kInsert);
  // While the help runs Esc, F1 and PgDn are not bound: F1 is an ordinary key.
  type({key::kF1});
  console_.bindings().get(key::kF1)({"", 0, "XSEMMI"});
  EXPECT_EQ(esc, 0);
  EXPECT_EQ(screen.text(5, 5, 6), "before");
  EXPECT_EQ(screen.colors(), colors);
  EXPECT_EQ(screen.cursor_row(), 7);
  EXPECT_EQ(screen.cursor_col(), 9);
  EXPECT_EQ(screen.cursor_shape(), term::CursorShape::kInsert);
  EXPECT_EQ(term_.keys_left(), 0u);
  for (term::Key k : {key::kEsc, key::kF1, key::kPgDn})
    EXPECT_TRUE(console_.bindings().bound(k)) << key::name(k);
  console_.bindings().get(key::kEsc)({});
  EXPECT_EQ(esc, 1);
  // The panel was drawn in the help colour.
  EXPECT_EQ(shown(0).attrs[2][8], s.kit.state().SZINHELP.set.standard());
}

}  // namespace
}  // namespace dz::app
