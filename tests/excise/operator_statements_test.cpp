// The operator statements and the notification screen on a real
// installation: the three printed statements against their reviewed print
// files, the service codes listed under "02", a code without a user, the
// restores of this company alone, the modification browse with and without
// a journal, the scratch tables gone or kept, and the menu items.
#include "excise/operator_statements.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "excise/notification.h"
#include "excise/restore_history.h"
#include "excise/work_process.h"
#include "setup/setup.h"
#include "setup/year_archive.h"
#include "support/golden.h"
#include "support/listing_register.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

Date day(std::string_view text) {
  return *Date::parse(text);
}

xbase::Value text(std::string_view cp852) {
  return xbase::Value(std::string(cp852));
}

class OperatorStatementsTest : public ScenarioTest {
 protected:
  OperatorStatementsTest() : ScenarioTest({.demo_data = false}) {}
  fs::path year(std::string_view file) const { return inst.installation().year / file; }
  fs::path root(std::string_view file) const { return inst.installation().root / file; }
  std::string company_dir() const { return inst.installation().company_dir_name; }

  // Workstation "01" (the service's) comes with the installation.
  void add_users() {
    append_rows(root("param.dbf"), {{{"US", xbase::Value(std::string("02"))},
                                     {"AZON", text("Nagy Péter"_cp)},
                                     {"KEZDD", xbase::Value(day("2024.01.01"))},
                                     {"VEGD", xbase::Value(day("2024.12.31"))}},
                                    {{"US", xbase::Value(std::string("03"))},
                                     {"AZON", text("Tóth Anna"_cp)},
                                     {"KEZDD", xbase::Value(day("2024.02.01"))},
                                     {"VEGD", xbase::Value(day("2024.06.30"))}},
                                    {{"US", xbase::Value(std::string("00"))},
                                     {"AZON", xbase::Value(std::string("Szerviz"))}}});
  }

  void add_restore(std::string_view folder, std::string_view year, std::string_view restored,
                   std::string_view user, std::string_view reason) {
    append_rows(root("DIVAVO/mentes.dbf"), {{{"FOLDER", xbase::Value(std::string(folder))},
                                             {"ADEV", xbase::Value(std::string(year))},
                                             {"VDAT", xbase::Value(day(restored))},
                                             {"VTIME", xbase::Value(std::string("14:05:09"))},
                                             {"MDAT", xbase::Value(day("2024.02.28"))},
                                             {"MTIME", xbase::Value(std::string("18:30:00"))},
                                             {"VUS", xbase::Value(std::string(user))},
                                             {"VISSZOKA", xbase::Value(std::string(reason))}}});
  }
};

TEST(WorkProcessRule, ServiceCodesCountAsTheFirstUser) {
  const struct {
    std::string_view code, listed;
  } cases[] = {{"01", "02"}, {"00", "02"}, {"", "02"},   {"  ", "02"}, {"0", "02"},
               {"02", "02"}, {"03", "03"}, {"10", "10"}, {"7", "7 "}};
  for (const auto& c : cases) EXPECT_EQ(listed_user(c.code), c.listed) << "'" << c.code << "'";
}

TEST(RestoreHistory, OnlyThisCompanysYearInThePeriod) {
  const Period march{day("2024.03.01"), day("2024.03.31")};
  const auto restore = [](std::string folder, std::string year, std::string_view restored) {
    Restore r;
    r.folder = std::move(folder);
    r.year = std::move(year);
    r.restored = *Date::parse(restored);
    return r;
  };
  const struct {
    Restore r;
    bool listed;
  } cases[] = {
      {restore("VELORIN   ", "2024", "2024.03.05"), true},
      {restore("velorin", "2024", "2024.03.01"), true},  // names are looked up ignoring case
      {restore("VELORIN", "2024", "2024.03.31"), true},
      {restore("VELORIN2", "2024", "2024.03.05"), false},  // begins with the name, is another
      {restore("VELO", "2024", "2024.03.05"), false},
      {restore("VELORIN", "2023", "2024.03.05"), false},
      {restore("VELORIN", "2024", "2024.02.29"), false},
      {restore("VELORIN", "2024", "2024.04.01"), false},
      {restore("", "2024", "2024.03.05"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listed_restore(c.r, "VELORIN", "2024", march), c.listed)
        << c.r.folder << " " << c.r.year << " " << c.r.restored.to_string();
}

TEST(Notification, TaxNumberInTheAuthoritysForm) {
  EXPECT_EQ(dashed_tax_number("24681353241"), "24681353-2-41");
  EXPECT_EQ(dashed_tax_number("2468135324"), "2468135324");  // not eleven digits: as it is
}

TEST_F(OperatorStatementsTest, UserListMatchesItsReviewedPrintFile) {
  add_users();
  type({key::kEsc});  // nowhere: the list file is written all the same
  FELHASZNJ(s);
  expect_golden(year("felhas.prn"), "felhas.txt");
  const std::string bytes = read_bytes(year("felhas.prn"));
  const std::string start = s.printer.ELITKI + s.printer.CONDENSBE + s.printer.DUPLEXBE;
  EXPECT_EQ(bytes.substr(0, start.size()), start);
}

// The jobs of 01, 00 and a blank code under 02, the code nobody has with its
// jobs but no name, the job received after the period left out; three jobs
// of 02 fill a row and a half.
TEST_F(OperatorStatementsTest, WorkProcessMatchesItsReviewedPrintFile) {
  add_users();
  const struct {
    std::string_view receipt, received, user, certificate, certified;
  } jobs[] = {
      {"BF000001", "2024.01.10", "01", "SZ000001", "2024.01.20"},
      {"BF000002", "2024.01.15", "03", "SZ000002", "2024.01.18"},
      {"BF000003", "2024.02.01", "00", "", ""},
      {"BF000004", "2024.02.02", "", "SZ000003", "2024.02.09"},
      {"BF000005", "2024.02.03", "07", "", ""},
      {"BF000006", "2024.03.01", "02", "", ""},
      {"BF000007", "2024.03.20", "02", "", ""},  // after the processing date
  };
  for (const auto& j : jobs)
    add_record(s, "divavo",
               {{"AVBIZSZAM", j.receipt},
                {"AVDATUM", j.received},
                {"UR", j.user},
                {"SZARMIG", j.certificate},
                {"SZARMDAT", j.certified.empty() ? std::string_view("") : j.certified}});
  type({key::kEsc, key::kEnter, key::kEnter});  // nowhere; the period as offered
  BIZNAPLOZ(s);
  expect_golden(year("kezell.prn"), "kezell_work.txt");
  EXPECT_FALSE(fs::exists(year("neforg.dbf")));
  EXPECT_FALSE(fs::exists(year("neforg1.ntx")));
}

TEST_F(OperatorStatementsTest, RestoresMatchTheirReviewedPrintFile) {
  add_users();
  const std::string own = company_dir();
  add_restore(own, "2024", "2024.02.10", "02", "Lemezhiba után"_cp);
  add_restore(own + "2", "2024", "2024.02.11", "02", "Másik cég"_cp);  // begins with the name
  add_restore(own, "2023", "2024.02.12", "03", "Előző év"_cp);
  add_restore(own, "2024", "2024.03.14", "09", "Ismeretlen kezelő"_cp);
  add_restore(own, "2024", "2024.03.16", "03", "Az időszak után"_cp);
  type({key::kEsc, key::kEnter, key::kEnter});
  VISSZAT(s);
  expect_golden(year("kezell.prn"), "kezell_restores.txt");
  // The statement ends where it ends: no form feed after it.
  const std::string bytes = read_bytes(year("kezell.prn"));
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
}

// The set-up tool refuses the year while this session has it open; once the
// session is gone it restores the year, and the statement lists the restore
// with the name of the user who made it.
TEST_F(OperatorStatementsTest, RestoreOfTheToolIsListed) {
  const setup::YearPlace place{inst.installation().root, company_dir(), "2024"};
  const fs::path archive = inst.installation().root / "saved.tar.gz";
  EXPECT_THROW(setup::save_year(place, archive), setup::SetupError);
  s.marker.release();
  setup::save_year(place, archive);
  setup::restore_year(place, archive, {"01", std::string("Lemezhiba után"_cp)});
  type({key::kEsc, key::kEnter});
  type("2099.12.31");  // the tool dates the restore with the computer's day
  type({key::kEnter});
  VISSZAT(s);
  const std::vector<std::string> lines = printed_lines(year("kezell.prn"));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_NE(lines[7].find("  Kiss Ilona Lemezhiba után"), std::string::npos) << lines[7];
}

TEST_F(OperatorStatementsTest, PeriodWithoutRestoresSaysSo) {
  add_restore(company_dir(), "2024", "2024.01.05", "02", "Január");
  type({key::kEsc});
  type("2024.02.01");
  type({key::kEnter, key::kEnter});
  VISSZAT(s);
  const std::vector<std::string> lines = printed_lines(year("kezell.prn"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " Nem volt visszatöltés.");
}

// The last day before the first is refused: the cursor stays until it is
// mended.
TEST_F(OperatorStatementsTest, PeriodEndingBeforeItsStartIsRefused) {
  type({key::kEsc, key::kEnter});
  type("2023.12.31");
  type({key::kEnter});
  type("2024.01.31");
  type({key::kEnter});
  VISSZAT(s);
  const std::vector<std::string> lines = printed_lines(year("kezell.prn"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[3].find("2024.01.01-2024.01.31"), std::string::npos) << lines[3];
}

TEST_F(OperatorStatementsTest, ModificationBrowseWithoutJournalIsEmpty) {
  add_listing_masters(s);
  fs::remove(year("zvevo.dbf"));
  type({key::kEnter, key::kEsc});  // by customer code; out of the browse
  UTONAPLO(s);
  EXPECT_TRUE(screen().has("VSZKOD"));
  EXPECT_FALSE(screen().has("1001"));
  EXPECT_TRUE(fs::exists(year("zsvevo.dbf")));
  EXPECT_FALSE(fs::exists(year("zsvsz.ntx")));
}

// Two changes of 1002 and one of 1001 in the journal: in date order the
// versions of both customers mingle, each current version last of its own.
TEST_F(OperatorStatementsTest, ModificationBrowseShowsEarlierAndCurrentVersions) {
  add_listing_masters(s);
  append_rows(year("zvevo.dbf"), {{{"VSZKOD", xbase::Value(std::string("1002"))},
                                   {"VSZNEV", text("Szabó Éva régi"_cp)},
                                   {"MODDAT", xbase::Value(day("2024.01.05"))}},
                                  {{"VSZKOD", xbase::Value(std::string("1001"))},
                                   {"VSZNEV", text("Kovács J."_cp)},
                                   {"MODDAT", xbase::Value(day("2024.02.01"))}},
                                  {{"VSZKOD", xbase::Value(std::string("1002"))},
                                   {"VSZNEV", text("Szabó É."_cp)},
                                   {"MODDAT", xbase::Value(day("2024.03.01"))}}});
  type({key::kEnter, key::kEsc});
  UTONAPLO(s);
  const auto shown = screen();
  for (std::string_view name :
       {"Szabó Éva régi"_cp, "Szabó É."_cp, "Kovács J."_cp, "Kovács János"_cp, "Szabó Éva"_cp})
    EXPECT_TRUE(shown.has(name)) << cp852_to_utf8(name);
  EXPECT_FALSE(shown.has("Nagy Péter"_cp));  // never changed
  EXPECT_TRUE(fs::exists(year("utolso.dbf")));
  EXPECT_FALSE(fs::exists(year("zsvsz.ntx")));
}

TEST_F(OperatorStatementsTest, NotificationScreen) {
  s.settings.developer_tax_number = "13579246135";
  const term::ScreenArea before = s.kit.screen().save();
  type({key::kEnter});
  NAVBEJ(s);
  const auto shown = screen();
  EXPECT_EQ(shown.text(0, 0, 24), "Durezezi NAV bejelentés "_cp);
  EXPECT_EQ(shown.text(8, 2, 23), "Program neve:  Durezezi"_cp);
  EXPECT_EQ(shown.text(8, 41, 20), " azonosítója: 100101"_cp);
  EXPECT_EQ(shown.text(12, 2, 35), "Program fejlesztő neve: VELORIN Kft"_cp);
  EXPECT_EQ(shown.text(12, 55, 23), "adószáma: 13579246-1-35"_cp);
  EXPECT_EQ(shown.text(16, 2, 45), "Értékesítő/rendelkezésre bocsátó: VELORIN Kft"_cp);
  EXPECT_EQ(shown.text(16, 55, 23), "adószáma: 13579246-1-35"_cp);
  EXPECT_EQ(shown.text(24, 0, 5), "Kész."_cp);
  EXPECT_EQ(s.kit.screen().save().cells, before.cells);  // put back after the key
}

// "Törzsadatok" item 5 shows the notification screen; "Kimutatások" item 5
// opens the statements on item 2, and item 1 there lists the users.
TEST_F(OperatorStatementsTest, FromTheMainMenu) {
  add_users();
  type({key::kLeft, key::kEnter});  // Törzsadatok, one left of the item lit first
  type("5");
  type({key::kEnter, key::kEsc});  // off the notification screen, back to the bar
  type({key::kRight, key::kRight, key::kRight, key::kEnter});  // Kimutatások
  type("5");
  type({key::kEnter});                          // item 2, lit first: the work-process statement
  type({key::kEsc, key::kEnter, key::kEnter});  // sent nowhere, the period as offered
  type("1");
  type({key::kEsc});  // the user list, sent nowhere
  type({key::kEsc, key::kEsc, key::kEsc});
  app::main_menu(s);
  const std::vector<RecordingTerminal::Shown> screens = inst.terminal().waited();
  EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [](const auto& shown) {
    return shown.text(0, 0, 24) == "Durezezi NAV bejelentés "_cp;
  }));
  EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [](const auto& shown) {
    return shown.has("Munkafolyamat naplózás"_cp) && shown.has("Visszatöltés kimutatás"_cp);
  }));
  EXPECT_TRUE(fs::exists(year("kezell.prn")));
  EXPECT_TRUE(fs::exists(year("felhas.prn")));
}

}  // namespace
}  // namespace dz::excise
