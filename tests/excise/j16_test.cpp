// The J16 settlement of a period on a real installation: the printout and
// the import file against their reviewed copies, the work tables, the
// period with only cancelled certificates, and the settlement made from the
// menu and handed to the form filler.
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "excise/returns.h"
#include "import_files.h"
#include "returns_fixture.h"
#include "support/golden.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

class J16Test : public ReturnsTest {
 protected:
  void SetUp() override {
    ReturnsTest::SetUp();
    s.year.SBB = 1;  // certificates A000001 ...
  }

  // A printed job of March unless told otherwise; receipts count down while
  // certificates count up, so the order of the receipts is not theirs.
  void certificate(std::string_view number, std::string_view printed = "I",
                   std::string_view day = "2024.03.10", std::string_view returned = "") {
    const std::string receipt = "BF" + std::to_string(1000000 - ++jobs_).substr(1);
    TextRow job = {{"AVBIZSZAM", receipt},
                   {"VSZKOD", "1001"},
                   {"SZARMIG", number},
                   {"SZARMDAT", day},
                   {"NY", printed}};
    if (!returned.empty()) job.emplace_back("SZARVDAT", returned);
    add_job(s, job, {run(1, {"ALMA", "100"})});
  }

  void add_period() {
    for (const char* n : {"A000101", "A000102", "A000103", "A000107", "A000110"}) certificate(n);
    certificate("A000104", "I", "2024.03.11", "2024.03.20");  // cancelled: sheet C
    certificate("A000105", "");                               // not printed: in neither
    certificate("A000108", "I", "2024.04.02");                // after the period
    certificate("A000100", "I", "2024.02.29");                // before it
  }

  void settle(std::string_view first, std::string_view last) {
    type(first);
    type({key::kEnter});
    type(last);
    type({key::kEnter});
  }

  // A work table's records: first and last number, trimmed.
  std::vector<std::string> work_table(std::string_view name) {
    std::vector<std::string> rows;
    auto opened = xbase::Table::open(year(std::string(name) + ".dbf"), xbase::Access::kShared);
    EXPECT_TRUE(opened.table) << opened.message;
    if (!opened.table) return rows;
    xbase::Table& t = *opened.table;
    for (t.go_top(); !t.eof(); t.skip())
      rows.push_back(data::trimmed_text(t, "SZARMIG") + "-" + data::trimmed_text(t, "AVBIZSZAM"));
    return rows;
  }

  fs::path abc2403() const { return return_file("nav_j16", "abc2403.xml"); }

 private:
  int jobs_ = 0;
};

TEST_F(J16Test, PeriodMatchesItsReviewedPrintoutAndImportFile) {
  add_period();
  settle("20240301", "20240331");
  type({key::kEsc});  // the printout nowhere: its file is written all the same
  type({key::kEsc});  // ÁNYK-ba: not now
  NAV_J16(s);

  expect_golden(year("napili.prn"), "napili.txt");
  expect_import_golden(abc2403(), "j16_abc2403.xml");
  const ParsedImport j16 = expect_import_file(abc2403(), "NAV_J16");
  EXPECT_EQ(j16.value("0A0001E0001EA"), "HU000123");
  EXPECT_EQ(j16.value("0A0001G0001OA"), "20240301");
  EXPECT_EQ(j16.value("0A0001G001A"), "20240331");
  EXPECT_EQ(j16.value("0B0001B0001DA"), "A000101     ");
  EXPECT_EQ(j16.value("0B0001B0001EA"), "A000103     ");
  EXPECT_EQ(j16.value("0B0001B0003EA"), "A000110     ");
  EXPECT_FALSE(j16.has("0B0001B0004DA"));
  EXPECT_EQ(j16.value("0C0001B0001DA"), "A000104     ");
  EXPECT_FALSE(j16.has("0C0001B0002DA"));

  EXPECT_EQ(work_table("j16_1"),
            (std::vector<std::string>{"A000101-A000103", "A000107-A000107", "A000110-A000110"}));
  EXPECT_EQ(work_table("j16_2"), std::vector<std::string>{"A000104-A000104"});
}

TEST_F(J16Test, OnlyCancelledCertificatesGiveNothing) {
  certificate("A000104", "I", "2024.03.11", "2024.03.20");
  settle("20240301", "20240331");
  type({key::kEnter});  // the message
  NAV_J16(s);
  EXPECT_TRUE(showed("Nincs! 2024.03.01-2024.03.31"));
  EXPECT_FALSE(fs::exists(abc2403()));
  EXPECT_FALSE(fs::exists(year("napili.prn")));
}

// The second date may not be before the first: the cursor stays in it.
TEST_F(J16Test, PeriodEndsNotBeforeItBegins) {
  add_period();
  settle("20240310", "20240301");
  type({key::kHome});
  type("20240402");
  type({key::kEnter});
  type({key::kEsc, key::kEsc});
  NAV_J16(s);
  const ParsedImport j16 = expect_import_file(abc2403(), "NAV_J16");
  EXPECT_EQ(j16.value("0A0001G0001OA"), "20240310");
  EXPECT_EQ(j16.value("0A0001G001A"), "20240402");
  EXPECT_EQ(j16.value("0B0001B0002DA"), "A000107     ");
  EXPECT_EQ(j16.value("0B0001B0002EA"), "A000108     ");
}

// From "Forgalom" item 7, for a company that settles J16, to the form filler.
TEST_F(J16Test, FromTheMenuToTheFormFiller) {
  add_period();
  StandIn& filler = form_filler();
  s.settings.j16_companies = {std::to_string(s.identity.company_record)};
  type({key::kEnter});  // Forgalom
  type("7");
  settle("20240301", "20240331");
  type({key::kEsc});    // the printout nowhere
  type({key::kEnter});  // ÁNYK-ba: Import
  type({key::kEsc, key::kEsc});
  app::main_menu(s);
  ASSERT_EQ(filler.arguments().size(), 1u);
  EXPECT_EQ(filler.arguments()[0],
            std::vector<std::string>{"cmd:file.import " + fs::absolute(abc2403()).string()});
}

}  // namespace
}  // namespace dz::excise
