// The J22 return of a day on a real installation: the import file against
// its reviewed copy and read back as XML, the days without a return, the
// seat address, and the return made from the menu and handed to the form
// filler.
#include <filesystem>
#include <string>

#include "app/main_menu.h"
#include "excise/returns.h"
#include "import_files.h"
#include "returns_fixture.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

class J22Test : public ReturnsTest {
 protected:
  // Three jobs certified on 5 March, stored out of receipt order: the
  // second by receipt number has two mash lines, the third was cancelled.
  // One job of 6 March and one without a certificate stay out.
  void add_day_of_three() {
    add_job(s,
            {{"AVBIZSZAM", "BF000002"},
             {"VSZKOD", "1002"},
             {"SZARMIG", "A000102"},
             {"SZARMDAT", "2024.03.05"},
             {"NY", "I"},
             {"KIGHLF", "10.5"},
             {"KDVHLF", "39.5"},
             {"NRMHLF", "4"}},
            {run(1, {"SZILVA", "300", "2024.03.02", "0730", "2024.03.02", "1600", "M2", "2000",
                     "2065", "", "", "", "52", "48.8", "25.4"}),
             run(2, {"KÖRTE"_cp, "90", "2024.03.03", "0800", "2024.03.03", "1130", "M2", "2065",
                     "2090", "", "", "", "40", "45.25", "18.1"})});
    add_job(s,
            {{"AVBIZSZAM", "BF000001"},
             {"VSZKOD", "1001"},
             {"SZARMIG", "A000101"},
             {"SZARMDAT", "2024.03.05"},
             {"NY", "I"},
             {"KDVHLF", "20"}},
            {run(1, {"ALMA", "150", "2024.03.01", "0800", "2024.03.01", "1430", "M1", "1000",
                     "1045", "", "", "", "40", "50", "20"})});
    add_job(s,
            {{"AVBIZSZAM", "BF000003"},
             {"VSZKOD", "1003"},
             {"SZARMIG", "A000103"},
             {"SZARMDAT", "2024.03.05"},
             {"NY", "I"},
             {"KDVHLF", "9"},
             {"SZARVDAT", "2024.03.07"}},
            {run(1, {"KAJSZI", "100", "2024.03.04", "0800", "2024.03.04", "1200", "M1", "1080",
                     "1100", "", "", "", "20", "45", "9"})});
    add_job(s,
            {{"AVBIZSZAM", "BF000004"},
             {"VSZKOD", "1001"},
             {"SZARMIG", "A000104"},
             {"SZARMDAT", "2024.03.06"},
             {"NY", "I"}},
            {run(1, {"ALMA", "100"})});
    add_job(s, {{"AVBIZSZAM", "BF000005"}, {"VSZKOD", "1001"}}, {run(1, {"ALMA", "80"})});
  }

  // The day typed over the preset one, then the answer to "ÁNYK-ba:".
  void make_return(std::string_view day) {
    type(day);
    type({key::kEnter});
  }

  fs::path abc0305() const { return return_file("nav_j22", "abc0305.xml"); }
};

TEST_F(J22Test, DayOfThreeJobsMatchesItsReviewedImportFile) {
  add_day_of_three();
  make_return("20240305");
  type({key::kEnter});  // the cancelled certificate's message
  type({key::kEsc});    // ÁNYK-ba: not now
  NAV_J22(s);

  expect_import_golden(abc0305(), "j22_abc0305.xml");
  const ParsedImport j22 = expect_import_file(abc0305(), "NAV_J22");
  EXPECT_EQ(j22.value("0A0001F0002AA"), "3");
  // In receipt-number order; only the second sheet has a second line.
  EXPECT_EQ(j22.value("0B0001B003A"), "A000101");
  EXPECT_EQ(j22.value("0B0002B003A"), "A000102");
  EXPECT_EQ(j22.value("0B0003B003A"), "A000103");
  for (const char* sheet : {"0B0001", "0B0002", "0B0003"}) {
    const bool two = std::string(sheet) == "0B0002";
    EXPECT_EQ(j22.has(std::string(sheet) + "C0002AA"), two) << sheet;
    EXPECT_EQ(j22.has(std::string(sheet) + "D0002NA"), two) << sheet;
  }
  EXPECT_FALSE(j22.has("0B0004B003A"));
  // The premises address; UTF-8 and escaping.
  EXPECT_EQ(j22.value("0A0001E0001FA"), "3896");
  EXPECT_EQ(j22.value("0A0001E0001GA"), "Telkibánya");
  EXPECT_EQ(j22.value("0A0001E0001JA"), "");
  EXPECT_EQ(j22.value("0B0001B004A"), "Őri Ödön");
  EXPECT_EQ(j22.value("0B0002B004A"), "Szabó & <Fia>");
  EXPECT_EQ(j22.value("0A0001E0001EA"), "Kökény & Társa Kft.");

  EXPECT_TRUE(showed("A000103       Nagy Péter stornót kezelni kell az ÁNYK-ban!"_cp));
  EXPECT_TRUE(form_filler().calls().empty());
}

// Without premises the seat's address, the floor and the door joined.
TEST_F(J22Test, SeatAddressWithoutPremises) {
  add_day_of_three();
  const struct {
    const char* floor;
    const char* door;
    const char* joined;
  } cases[] = {{"2", "5", "2/5"}, {"", "5", "5"}, {"fsz", "", "fsz/"}};
  for (const auto& c : cases) {
    s.company.TH.clear();
    s.company.CEGEMEL = c.floor;
    s.company.CEGAJTO = c.door;
    make_return("20240305");
    type({key::kEnter, key::kEsc});
    NAV_J22(s);
    const ParsedImport j22 = expect_import_file(abc0305(), "NAV_J22");
    EXPECT_EQ(j22.value("0A0001E0001FA"), "3895");
    EXPECT_EQ(j22.value("0A0001E0001GA"), "Gönc");
    EXPECT_EQ(j22.value("0A0001E0001HA"), "Fő utca");
    EXPECT_EQ(j22.value("0A0001E0001IA"), "12");
    EXPECT_EQ(j22.value("0A0001E0001JA"), c.joined) << c.floor << "/" << c.door;
  }
}

// The preset day is the one before the processing date; a day without a
// certificate and a day the form cannot hold write nothing.
TEST_F(J22Test, DaysWithoutAReturn) {
  type({key::kEnter, key::kEnter});  // 2024.03.14, then the message
  NAV_J22(s);
  EXPECT_TRUE(showed("Nincs! 2024.03.14"));

  for (int i = 0; i < 100; ++i) {
    const std::string receipt = "BF" + std::to_string(1000000 + i).substr(1);
    add_job(s,
            {{"AVBIZSZAM", receipt},
             {"VSZKOD", "1001"},
             {"SZARMIG", "A" + receipt.substr(2)},
             {"SZARMDAT", "2024.03.05"}},
            {run(1, {"ALMA", "100"})});
  }
  make_return("20240305");
  type({key::kEnter});
  NAV_J22(s);
  EXPECT_TRUE(showed("A nyomtatványon legfeljebb 99 tétel fér el, a napon 100 van."_cp));
  EXPECT_FALSE(fs::exists(abc0305()));
  EXPECT_FALSE(fs::exists(root() / "anyk"));
}

// A folder that cannot be made is told, and the form filler is not offered.
TEST_F(J22Test, AFileThatCannotBeWrittenIsTold) {
  add_day_of_three();
  StandIn& filler = form_filler();
  fs::create_directories(root() / "anyk");
  write_bytes(root() / "anyk" / "nav_j22", "");  // a file where the folder goes
  make_return("20240305");
  type({key::kEnter, key::kEnter});  // the cancelled certificate's message, this one
  NAV_J22(s);
  EXPECT_TRUE(showed("Nem írható: ABC0305.xml"_cp));
  EXPECT_TRUE(filler.calls().empty());
  EXPECT_FALSE(inst.terminal().waited().back().has("ÁNYK-ba:"_cp));
}

// From "Forgalom" item 6 to the form filler, which gets the file's full name.
TEST_F(J22Test, FromTheMenuToTheFormFiller) {
  add_day_of_three();
  StandIn& filler = form_filler();
  type({key::kEnter});  // Forgalom
  type("6");
  make_return("20240305");
  type({key::kEnter});  // the cancelled certificate's message
  type({key::kEnter});  // ÁNYK-ba: Import
  type({key::kEsc, key::kEsc});
  app::main_menu(s);
  ASSERT_EQ(filler.arguments().size(), 1u);
  EXPECT_EQ(filler.arguments()[0],
            std::vector<std::string>{"cmd:file.import " + fs::absolute(abc0305()).string()});
  EXPECT_TRUE(fs::exists(abc0305()));
}

}  // namespace
}  // namespace dz::excise
