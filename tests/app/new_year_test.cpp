// Scenario tests of the new-year procedure: what the new year's directory
// receives, the two questions, running it twice, and that the closed year
// and a declined run touch nothing.
#include "app/new_year.h"

#include <gtest/gtest.h>

#include "app/menu_session.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "session/session_error.h"

namespace dz::app::testing {
namespace {

using namespace dz::session;

using term::key::kEnter;
using term::key::kEsc;

std::string u8(std::string_view cp852) {
  return cp852_to_utf8(cp852);
}

std::string str(const xbase::Table& t, std::string_view field) {
  return std::string(trim(std::get<std::string>(t.get(field))));
}

std::unique_ptr<xbase::Table> open(const fs::path& dbf) {
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  EXPECT_TRUE(opened.table) << opened.message;
  return std::move(opened.table);
}

// Every record as its stored field texts, in file order.
std::vector<std::vector<std::string>> records(const fs::path& dbf) {
  std::vector<std::vector<std::string>> out;
  auto t = open(dbf);
  if (!t) return out;
  for (t->go_top(); !t->eof(); t->skip()) {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < t->structure().size(); ++i)
      r.emplace_back(t->raw(static_cast<int>(i)));
    out.push_back(std::move(r));
  }
  return out;
}

xbase::Structure structure(const fs::path& dbf) {
  auto t = open(dbf);
  return t ? t->structure() : xbase::Structure{};
}

std::vector<std::string> index_files(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    if (lower(e.path().extension().string()) == ".ntx")
      found.push_back(e.path().filename().string());
  return found;
}

Row customer(const char* code, std::string_view name, std::string_view line1_place) {
  return {{"VSZKOD", std::string(code)},
          {"VSZNEV", std::string(name)},
          {"HELYSEG", std::string("Kecskemét"_cp)},
          {"UTCA", std::string("Rákóczi"_cp)},
          {"MHLF1", Decimal::from_int(12)},
          {"MNHLF1", *Decimal::parse("3.5")},
          {"MASH1", std::string(line1_place)},
          {"MHLF5", Decimal::from_int(7)},
          {"MNHLF5", Decimal::from_int(1)},
          {"MASH5", std::string("Tiszakécske"_cp)}};
}

// A year with something in every table.
void fill_year(MenuSession& m) {
  append_rows(m.table("vevo"), {customer("00001", "Kiss Péter"_cp, "Lakitelek"),
                                customer("00002", "Nagy Éva"_cp, "Nyárlőrinc"_cp),
                                customer("00003", "Szabó Ödön"_cp, "")});
  append_rows(m.table("zvevo"), {customer("00001", "Kiss Péter"_cp, "Lakitelek")});
  append_rows(m.table("cefre"),
              {{{"CEFREP", std::string("ALMA")}, {"VTSZ", std::string("22089045")}},
               {{"CEFREP", std::string("SZILVA")}, {"CEFL", Decimal(120)}}});
  append_rows(m.table("cikk"), {{{"CIKKSZAM", std::string("01")}, {"EAR", Decimal(1500)}},
                                {{"CIKKSZAM", std::string("02")}, {"ME", std::string("hlf")}}});
  append_rows(m.table("konst"), {{{"KONSEV", std::string("2024")},
                                  {"IAVB", std::string("AV2024/0001")},
                                  {"UAVB", std::string("AV2024/0099")},
                                  {"ISZI", std::string("SZ2024/0001")},
                                  {"USZI", std::string("SZ2024/0099")},
                                  {"ISZ", std::string("000001")},
                                  {"USZ", std::string("000999")},
                                  {"NSZADO", *Decimal::parse("1033.5")},
                                  {"FOZDIJ", Decimal(800)}}});
  append_rows(m.table("adoelsz"),
              {{{"ADODATUM", *Date::from_ymd(2024, 1, 1)}},
               {{"ADODATUM", *Date::from_ymd(2024, 6, 30)}, {"ADO", Decimal(5000)}}});
  append_rows(m.table("divavo"), {{{"AVBIZSZAM", std::string("AV2024/0001")}}});
  append_rows(m.table("szamla"), {{{"SZAMSZAM", std::string("000001")}}});
  append_rows(m.table("tetel"), {{{"SZAMSZAM", std::string("000001")}}});
  append_rows(m.table("log"), {{{"USER", std::string("PROBA")}}});
}

// The closed year's files as they were, apart from the crash marker.
std::map<std::string, std::string> closed_year(const MenuSession& m) {
  auto files = tree(m.year());
  files.erase("gond.baj");
  return files;
}

TEST(NewYear, ThroughTheMenuBuildsTheNewYearAndEndsKeepingTheMarker) {
  MenuSession m;
  fill_year(m);
  m.open_tables();
  const auto before = closed_year(m);
  m.click(2, 60);  // " Segédletek "
  m.type("3i");    // " 3  Új év kezdése ", " Igen "
  m.type("xy");    // the two closing messages
  EXPECT_EQ(main_menu(m.s), MenuOutcome::kRestart);
  EXPECT_EQ(m.terminal().keys_left(), 0u);

  // What the user saw.
  const auto& shown = m.shown();
  const std::string question = u8("Biztosan új év kezdést akar:"_cp);
  const auto asked = std::find_if(shown.begin(), shown.end(),
                                  [&](const Shown& s) { return s.utf8(24).starts_with(question); });
  ASSERT_NE(asked, shown.end());
  EXPECT_EQ(asked->utf8(10).substr(0, 34), std::string(34, ' '));
  EXPECT_TRUE(asked->utf8(10).substr(34).starts_with(u8("Új év kezdés 2025"_cp)));
  EXPECT_TRUE(asked->utf8(14).starts_with(u8("Mentés után illik elvégezni!"_cp)));
  const int options = static_cast<int>("Biztosan új év kezdést akar:"_cp.size()) + 2;
  const ui::ColorString prompt("n/n*,w+/gr,n,n,n/n*");
  EXPECT_EQ(asked->attr(24, options + 7), prompt.set.enhanced());  // " Nem " is lit
  EXPECT_EQ(asked->attr(24, options), prompt.set.standard());
  EXPECT_EQ(
      std::count_if(shown.begin(), shown.end(),
                    [&](const Shown& s) { return s.utf8(24).starts_with(u8("Indítsa újra!"_cp)); }),
      1);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Shown& s) {
    return s.utf8(24).starts_with(u8("Törzsadatoknál a konstansok beállítása az új évre!"_cp));
  }));

  // While it works, the message row says how far it got, the question gone.
  for (const std::string_view progress :
       {"Új év kezdése: 0 / 10"_cp, "Új év kezdése: 10 / 10"_cp, "Vevők átvitele: 3 / 3"_cp})
    EXPECT_TRUE(m.showed(progress)) << u8(progress);

  // The closed year is as it was; its crash marker stays for the next start.
  EXPECT_EQ(closed_year(m), before);
  EXPECT_TRUE(fs::exists(m.year() / "gond.baj"));
  for (int area = 1; area <= 9; ++area) EXPECT_EQ(m.s.data.areas.table(area), nullptr);

  const fs::path old_year = m.year(), new_year = m.company() / "2025";
  auto in_new = [&](const char* name) { return new_year / (std::string(name) + ".dbf"); };
  auto in_old = [&](const char* name) { return old_year / (std::string(name) + ".dbf"); };
  for (const char* name :
       {"adoelsz", "divavo", "cefre", "cikk", "konst", "log", "szamla", "tetel", "vevo", "zvevo"})
    EXPECT_EQ(structure(in_new(name)), structure(in_old(name))) << name;
  for (const char* name : {"divavo", "log", "szamla", "tetel", "zvevo"})
    EXPECT_TRUE(records(in_new(name)).empty()) << name;
  for (const char* name : {"cefre", "cikk"})
    EXPECT_EQ(records(in_new(name)), records(in_old(name))) << name;
  EXPECT_TRUE(index_files(new_year).empty());

  {  // One opening entry in the tax table.
    auto t = open(in_new("adoelsz"));
    ASSERT_EQ(t->record_count(), 1u);
    EXPECT_EQ(std::get<Date>(t->get("ADODATUM")), *Date::from_ymd(2025, 1, 1));
    EXPECT_TRUE(std::get<Decimal>(t->get("ADO")).is_zero());
  }
  {  // The constants: the new year, no number ranges, the same rates and fees.
    auto t = open(in_new("konst"));
    ASSERT_EQ(t->record_count(), 1u);
    EXPECT_EQ(str(*t, "KONSEV"), "2025");
    for (const char* f : {"IAVB", "UAVB", "ISZI", "USZI", "ISZ", "USZ"})
      EXPECT_EQ(str(*t, f), "") << f;
    EXPECT_EQ(std::get<Decimal>(t->get("NSZADO")), *Decimal::parse("1033.5"));
    EXPECT_EQ(std::get<Decimal>(t->get("FOZDIJ")), Decimal(800));
  }
  {  // The customers keep everything but the five lines of last year's spirit.
    auto t = open(in_new("vevo"));
    auto old = open(in_old("vevo"));
    ASSERT_EQ(t->record_count(), 3u);
    for (std::uint32_t r = 1; r <= 3; ++r) {
      t->go_to(r);
      old->go_to(r);
      for (const char* f : {"VSZKOD", "VSZNEV", "HELYSEG", "UTCA"})
        EXPECT_EQ(str(*t, f), str(*old, f)) << f;
      for (char n = '1'; n <= '5'; ++n) {
        EXPECT_TRUE(std::get<Decimal>(t->get(std::string("MHLF") + n)).is_zero());
        EXPECT_TRUE(std::get<Decimal>(t->get(std::string("MNHLF") + n)).is_zero());
        EXPECT_EQ(str(*t, std::string("MASH") + n), "");
      }
    }
  }
}

// Either question answered with anything but " Igen " leaves both years as
// they were and the session's tables open.
TEST(NewYear, DecliningEitherQuestionTouchesNothing) {
  struct Case {
    bool new_year_exists;
    std::vector<term::Key> keys;
  } const cases[] = {
      {false, {kEnter}},      // " Nem " is lit first
      {false, {kEsc}},        //
      {true, {kEnter}},       // the first question already declines
      {true, {'i', kEnter}},  // the second one
      {true, {'i', kEsc}},    //
      {true, {'i', 'n'}},     //
  };
  for (const Case& c : cases) {
    MenuSession m;
    fill_year(m);
    if (c.new_year_exists) {
      fs::create_directories(m.company() / "2025");
      setup::create_year_tables(m.company() / "2025");
      append_rows(m.company() / "2025" / "vevo.dbf", {customer("00009", "Új Ügyfél"_cp, "")});
    }
    m.open_tables();
    const auto before = tree(m.company());
    for (term::Key k : c.keys) m.type({k});
    EXPECT_FALSE(UJEVKEZD(m.s));
    EXPECT_EQ(m.terminal().keys_left(), 0u);
    EXPECT_EQ(tree(m.company()), before);
    for (int area = 1; area <= 8; ++area) EXPECT_NE(m.s.data.areas.table(area), nullptr) << area;
    const bool second = c.keys.size() == 2;
    const std::string warning = u8("2025 már van ilyen év! TÖRÖLVE LESZ! Folytatja:"_cp);
    EXPECT_EQ(std::any_of(m.shown().begin(), m.shown().end(),
                          [&](const Shown& s) { return s.utf8(24).starts_with(warning); }),
              second);
  }
}

// Run again after work in the new year: the new year's tables are fresh
// copies again, its other files stay, and its index files (which described
// the replaced tables) are not used by the next start.
TEST(NewYear, SecondRunReplacesTheNewYearAndDropsItsIndexes) {
  MenuSession m;
  fill_year(m);
  const fs::path new_year = m.company() / "2025";
  const data::TableSpec& vevo = data::table_spec("vevo");
  m.open_tables();
  m.type("ixy");
  ASSERT_TRUE(UJEVKEZD(m.s));

  {  // The new year in use: its indexes built, a customer's code changed,
     // a job registered, a list printed, the index file's name in capitals.
    auto t = open(new_year / "vevo.dbf");
    data::open_indexes(*t, vevo);
    t->go_to(1);
    t->put("VSZKOD", std::string("99999"));
    t->commit();
    append_rows(new_year / "divavo.dbf", {{{"AVBIZSZAM", std::string("AV2025/0001")}}});
  }
  fs::rename(new_year / "vevo.ntx", new_year / "VEVO.NTX");
  std::ofstream(new_year / "lista.prn") << "lista";
  ASSERT_FALSE(index_files(new_year).empty());

  m.open_tables();
  m.type("iixy");
  ASSERT_TRUE(UJEVKEZD(m.s));
  EXPECT_TRUE(std::any_of(m.shown().begin(), m.shown().end(), [](const Shown& s) {
    return s.utf8(24).starts_with(u8("2025 már van ilyen év! TÖRÖLVE LESZ! Folytatja:"_cp));
  }));

  EXPECT_TRUE(records(new_year / "divavo.dbf").empty());
  EXPECT_TRUE(index_files(new_year).empty());
  EXPECT_TRUE(fs::exists(new_year / "lista.prn"));
  // The start in the new year finds every customer by its code.
  auto t = open(new_year / "vevo.dbf");
  ASSERT_EQ(t->record_count(), 3u);
  data::open_indexes(*t, vevo);
  for (const char* code : {"00001", "00002", "00003"}) {
    EXPECT_TRUE(t->seek(code)) << code;
    EXPECT_EQ(str(*t, "VSZKOD"), code);
  }
}

// A table of the closed year that cannot be opened is an error for the
// handler, not a new year built without it.
TEST(NewYear, AMissingTableGoesToTheErrorHandler) {
  MenuSession m;
  fill_year(m);
  m.open_tables();
  m.s.data.areas.close(2);
  fs::remove(m.table("cefre"));
  // The handler of the test, taken out again however the test ends.
  struct Installed {
    ErrorHandlerFn previous;
    ~Installed() { install_error_handler(previous); }
  } installed;
  std::vector<ErrorInfo> errors;
  installed.previous =
      install_error_handler([&](const ErrorInfo& e, const std::vector<CallFrame>& levels) {
        errors.push_back(e);
        EXPECT_FALSE(levels.empty());
        if (errors.size() == 1) {  // put it back and retry
          xbase::Table::create(m.table("cefre"), data::table_spec("cefre").structure);
          return ErrorAnswer::kRetry;
        }
        throw ProgramEnd{1};
      });
  m.type("ixy");
  EXPECT_TRUE(UJEVKEZD(m.s));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].gencode, kErrorOpen);
  EXPECT_EQ(errors[0].oscode, 2);
  EXPECT_TRUE(errors[0].can_retry);
  EXPECT_NE(errors[0].filename.find("cefre"), std::string::npos);
  EXPECT_TRUE(fs::exists(m.company() / "2025" / "cefre.dbf"));

  // Quitting there ends the program before the remaining tables.
  errors.clear();
  MenuSession q;
  q.open_tables();
  q.s.data.areas.close(3);
  fs::remove(q.table("cikk"));
  bool quit = false;
  install_error_handler([&](const ErrorInfo&, const std::vector<CallFrame>&) -> ErrorAnswer {
    quit = true;
    throw ProgramEnd{1};
  });
  q.type("i");
  EXPECT_THROW(UJEVKEZD(q.s), ProgramEnd);
  EXPECT_TRUE(quit);
  EXPECT_FALSE(fs::exists(q.company() / "2025" / "konst.dbf"));
}

}  // namespace
}  // namespace dz::app::testing
