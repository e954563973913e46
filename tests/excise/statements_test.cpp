// The tax settlement and the stock statements on a real installation: each
// against its reviewed print file, the settlement's heading without
// payments, three pages of each stock within the page length, the printer
// port, and the three items of "Kimutatások".
#include "excise/statements.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "support/golden.h"
#include "support/listing_register.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

struct Statement {
  const char* name;
  void (*run)(session::Session&);
  const char* file;
};
const Statement kStatements[] = {
    {"ADOLISTA", ADOLISTA, "adoels.prn"},
    {"CEFREKESZ", CEFREKESZ, "cefrek.prn"},
    {"SZESZKESZ", SZESZKESZ, "szeszk.prn"},
};

class StatementsTest : public ScenarioTest {
 protected:
  StatementsTest() : ScenarioTest({.demo_data = false}) {}
  void SetUp() override { s.set_context("adoelsz"); }
  fs::path year(std::string_view file) const { return inst.installation().year / file; }
};

// The settlement leaves out the payment after the processing date and owes
// less than nothing; the mash stock shows the waiting KÖRTE of the job whose
// SZILVA is being distilled and no block for the kinds without open mash;
// the spirit stock numbers the two runs of the unprinted job.
TEST_F(StatementsTest, EachStatementMatchesItsReviewedPrintFile) {
  add_listing_register(s);
  const std::string elite = s.printer.ELITBE + s.printer.DUPLEXBE;
  for (const Statement& st : kStatements) {
    type({key::kEnter, key::kEsc});  // Képernyöre, then out of the pager
    st.run(s);
    expect_golden(year(st.file), std::string(st.file, 6) + ".txt");
    const std::string bytes = read_bytes(year(st.file));
    const bool stock = st.run != ADOLISTA;
    const std::string start = stock ? elite : "\r\n";
    const std::string end = stock ? s.printer.ELITKI + "\f" : "\f";
    EXPECT_EQ(bytes.substr(0, start.size()), start) << st.name;
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end) << st.name;
    EXPECT_TRUE(screen().has(st.file)) << st.name;  // the pager showed it
  }
}

// A statement says what it is even without a payment: on a processing date
// before the year's opening record there is none.
TEST_F(StatementsTest, SettlementWithoutPaymentsStillHasItsHeading) {
  s.KDATE() = *Date::from_ymd(2023, 12, 31);
  type({key::kEsc});
  ADOLISTA(s);
  const std::vector<std::string> lines = printed_lines(year("adoels.prn"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(trim(lines[3]), "Adóelszámolás 2023.12.31");
  EXPECT_EQ(lines[7], lines[8]);  // the heading's rule, the totals' rule
  EXPECT_EQ(lines[9], "  Forgalom:         0");
  EXPECT_EQ(lines[10], "  Fizetendő:        0");
}

// A long register is counted on the message row while the settlement reads
// it.
TEST_F(StatementsTest, TheSettlementCountsALongRegister) {
  for (int i = 1; i <= 2000; ++i)
    add_row(s, "divavo", {{"AVBIZSZAM", "BF" + std::to_string(1000000 + i).substr(1)}});
  type({key::kEsc});
  ADOLISTA(s);
  EXPECT_TRUE(showed("Adóelszámolás: 1000 / 2000"_cp));
  EXPECT_TRUE(showed("Adóelszámolás: 2000 / 2000"_cp));
}

// 150 jobs, each with a finished run of ALMA not yet certified and a second
// mash waiting, SZILVA and KÖRTE by turns: 150 rows in each stock, three
// pages and more, no row below row 64, and the spirit stock's running
// number past 99.
TEST_F(StatementsTest, ThreePagesOfEachStockStayWithinThePageLength) {
  add_listing_masters(s);
  for (int i = 1; i <= 150; ++i) {
    const std::string receipt = "BF" + std::to_string(1000000 + i).substr(1);
    add_job(s, {{"AVBIZSZAM", receipt}, {"AVDATUM", "2024.02.01"}, {"VSZKOD", "1001"}},
            {run(1, {"ALMA", "100", "2024.02.02", "0800", "2024.02.02", "1200", "M1", "", "", "10",
                     "", "", "20", "50", "10"}),
             run(2, {i % 2 ? "SZILVA" : "KÖRTE"_cp, "120"})});
  }
  for (const Statement& st : {kStatements[1], kStatements[2]}) {
    type({key::kEsc});
    st.run(s);
    const std::vector<std::string> lines = printed_lines(year(st.file));
    std::vector<std::size_t> page_rows(1);
    for (const std::string& line : lines) {
      if (line == "<page>")
        page_rows.push_back(0);
      else
        ++page_rows.back();
    }
    EXPECT_GE(page_rows.size(), 3u) << st.name;
    for (std::size_t rows : page_rows) EXPECT_LE(rows, 65u) << st.name;  // rows 0 to 64
  }
  const std::vector<std::string> spirit = printed_lines(year("szeszk.prn"));
  const auto numbered = [&](std::string_view number) {
    return std::any_of(spirit.begin(), spirit.end(),
                       [&](const std::string& l) { return l.rfind(number, 0) == 0; });
  };
  EXPECT_TRUE(numbered("  99. müa./üveg"));
  EXPECT_TRUE(numbered(" 100. müa./üveg"));
  EXPECT_TRUE(numbered(" 150. müa./üveg"));
}

TEST_F(StatementsTest, ToThePrinterPort) {
  add_listing_register(s);
  const fs::path device = year("lp0");
  s.settings.printer_ports[0] = device;
  s.printer.LPORT = "lpt1";
  for (const Statement& st : kStatements) {
    write_bytes(device, "");          // the printer is switched on
    type({key::kHome, key::kEnter});  // Nyomtatóra
    st.run(s);
    EXPECT_EQ(read_bytes(device), read_bytes(year(st.file))) << st.name;
  }
}

// "Kimutatások" is two to the right of the item lit first; its items 2 to 4.
TEST_F(StatementsTest, ItemsTwoToFourOfKimutatasok) {
  type({key::kRight, key::kRight, key::kEnter});
  for (const char* item : {"2", "3", "4"}) {
    type(item);
    type({key::kEsc});  // nowhere: the list file is written all the same
  }
  type({key::kEsc, key::kEsc});
  app::main_menu(s);
  for (const Statement& st : kStatements) EXPECT_TRUE(fs::exists(year(st.file))) << st.name;
}

}  // namespace
}  // namespace dz::excise
