// The register listings on a real installation: the three lists of one small
// register against their reviewed print files, the selection by each date,
// period and customer prefix, and the detailed list made from the main menu
// into a PDF whose text is read back.
#include "register/fozlista.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "data/tables.h"
#include "support/golden.h"
#include "support/listing_register.h"
#include "support/run_program.h"

namespace dz::reg {
namespace {

using namespace dz::testing;
using session::ListForm;

// Each line's words, one blank between them.
std::string words(const std::string& text) {
  std::string out = "\n";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word, joined;
    while (in >> word) joined += (joined.empty() ? "" : " ") + word;
    out += joined + "\n";
  }
  return out;
}

class FozlistaTest : public ScenarioTest {
 protected:
  FozlistaTest() : ScenarioTest({.demo_data = false}) {}
  void SetUp() override {
    add_listing_register(s);
    s.set_context("divavo");
  }

  std::filesystem::path list_file() const { return inst.installation().year / "fozlis.prn"; }

  // The date kind (0 receipt, 1 start, 2 certificate), the period, and the
  // customer code unless `form` is the summary.
  void select(ListForm form, int kind, std::string_view first, std::string_view last,
              std::string_view customer = {}) {
    for (int i = 0; i < kind; ++i) type({key::kDown});
    type({key::kEnter});
    type(first);
    type({key::kEnter});
    type(last);
    type({key::kEnter});
    if (form == ListForm::kSummary) return;
    type(customer);
    type({key::kEnter});
  }

  // The receipt numbers the list names, in its order.
  std::vector<std::string> listed_receipts() const {
    std::vector<std::string> receipts;
    for (const std::string& line : printed_lines(list_file()))
      if (line.rfind("BF", 0) == 0) receipts.push_back(line.substr(0, 8));
    return receipts;
  }
};

// One-line and detailed: every mark, the earlier certificate and the return
// line, the runs of the two-mash job, the cancelled job's hlf only on the
// "+ a stornó" lines; summary: ALMA and SZILVA of the printed jobs only,
// neither the cancelled KAJSZI nor the unprinted jobs' mash. Each goes to
// the screen, in condensed print for the two job lists.
TEST_F(FozlistaTest, EachListMatchesItsReviewedPrintFile) {
  struct Case {
    ListForm form;
    const char* golden;
    std::string start, end;  // the printer's control strings
  };
  const std::string condensed = s.printer.ELITKI + s.printer.CONDENSBE + s.printer.DUPLEXBE;
  const std::vector<Case> cases = {
      {ListForm::kOneLine, "fozlis_one_line.txt", condensed, s.printer.CONDENSKI + "\f"},
      {ListForm::kDetailed, "fozlis_detailed.txt", condensed, s.printer.CONDENSKI + "\f"},
      {ListForm::kSummary, "fozlis_summary.txt", "\r\n", "\f"},
  };
  for (const Case& c : cases) {
    type({key::kEnter});  // Képernyöre
    select(c.form, 0, "20240101", "20240331");
    type({key::kEsc});  // out of the pager
    FOZLISTA(s, c.form);
    expect_golden(list_file(), c.golden);
    const std::string bytes = read_bytes(list_file());
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << c.golden;
    EXPECT_EQ(bytes.substr(bytes.size() - c.end.size()), c.end) << c.golden;
    EXPECT_TRUE(screen().has("fozlis.prn")) << c.golden;  // the pager showed it
    EXPECT_EQ(open_table(s, "divavo").recno(), 1u) << c.golden;
  }
}

TEST_F(FozlistaTest, SelectionByDatePeriodAndCustomerPrefix) {
  struct Case {
    const char* name;
    int kind;
    const char* first;
    const char* last;
    const char* customer;
    std::vector<std::string> receipts;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"a two-digit prefix takes 1001 and 1002",
       0,
       "20240101",
       "20240331",
       "10",
       {"BF000001", "BF000002", "BF000005", "BF000006"},
       "Főzés lista - Cefre átvétel dátuma 2024.01.01-2024.03.31  10 főzető"},
      {"empty days take the jobs not started",
       1,
       "",
       "",
       "",
       {"BF000006"},
       "Főzés lista - Főzés kezdete     .  .  -    .  ."},
      {"both ends of the period belong to it",
       2,
       "20240118",
       "20240120",
       "",
       {"BF000001", "BF000002"},
       "Főzés lista - Származási ig. dátuma 2024.01.18-2024.01.20"},
  };
  for (const Case& c : cases) {
    type({key::kEsc});  // nowhere: the list file is still written
    select(ListForm::kOneLine, c.kind, c.first, c.last, c.customer);
    FOZLISTA(s, ListForm::kOneLine);
    EXPECT_EQ(listed_receipts(), c.receipts) << c.name;
    EXPECT_EQ(trim(printed_lines(list_file()).at(3)), c.title) << c.name;
  }
}

// 80 jobs of two runs fill the detailed list's pages: no row below row 64,
// and every page goes on with a whole job under its heading.
TEST_F(FozlistaTest, DetailedPagesHoldWholeJobsWithinThePageLength) {
  for (int i = 7; i <= 86; ++i)
    add_job(s,
            {{"AVBIZSZAM", "BF" + std::to_string(1000000 + i).substr(1)},
             {"AVDATUM", "2024.03.11"},
             {"VSZKOD", "1001"}},
            {run(1, {"SZILVA", "100"}), run(2, {"ALMA", "100"})});
  type({key::kEsc});
  select(ListForm::kDetailed, 0, "20240101", "20240331");
  FOZLISTA(s, ListForm::kDetailed);

  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : printed_lines(list_file())) {
    if (line == "<page>")
      pages.emplace_back();
    else
      pages.back().push_back(line);
  }
  ASSERT_GE(pages.size(), 3u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_LE(pages[p].size(), 65u) << "page " << p + 1;  // rows 0 to 64
    ASSERT_GT(pages[p].size(), 14u) << "page " << p + 1;
    EXPECT_EQ(pages[p][13].substr(0, 2), "BF") << "page " << p + 1;
  }
}

TEST_F(FozlistaTest, EscInTheDateChoiceListsNothing) {
  type({key::kEnter, key::kEsc});
  FOZLISTA(s, ListForm::kDetailed);
  EXPECT_FALSE(std::filesystem::exists(list_file()));
}

// From the menu: Forgalom is lit first, its item 3 is the detailed list.
TEST_F(FozlistaTest, DetailedListFromTheMenuIntoAPdf) {
  type({key::kEnter});
  type("3");
  type({key::kRight, key::kEnter});  // PDF-be
  select(ListForm::kDetailed, 0, "20240101", "20240131");
  type({key::kEnter});           // the message that tells where the PDF is
  type({key::kEsc, key::kEsc});  // the drop-down, the bar: the program ends
  app::main_menu(s);

  const std::filesystem::path year = inst.installation().year;
  const ProgramResult pdf = run_program({"pdftotext", "-layout", "fozlis.pdf", "-"}, year);
  ASSERT_EQ(pdf.status, 0) << "pdftotext (poppler-utils) is needed: " << pdf.err;
  // The PDF sets the columns by position: its text keeps the words of each
  // line, not the blanks between them.
  const std::string text = words(pdf.out);
  for (const char* line : {
           "Főzés lista - Cefre átvétel dátuma 2024.01.01-2024.01.31",
           "BF000001 2024.01.10 SZ000001 2024.01.20 2024.01.12 A00001 01 1001 Kovács János 34,4 "
           "0,0 57342 105000",
           "SZILVA 200 2024.01.12 08:00 2024.01.12 14:30 M1 1000 1045 22,5 0,3 0,0 40,0 50,0 34,4",
           "BF000002 2024.01.15 SZ000002 2024.01.18 2024.01.16 A00002 02 1002 Szabó Éva 20,0 5,0 "
           "72658 78000 ??",
           "e: SZ000099",
           "2024.02.01 vissza",
           "650 67,8 0,3 0,5 122,0 59,8",
           "+ a stornó 100 9,0 0,0 0,0 20,0 9,0",
           "nyomtatott származási ig.: 54,4 5,0 130000 183000",
       })
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n"
                                                                             << text;
}

}  // namespace
}  // namespace dz::reg
