// The invoices of the year whose report is not DONE are named at the start
// and by the management menu's processing check: those never sent, those
// whose last attempt failed or is pending or waits, whatever status it left;
// not the ones DONE, and not, in test mode, those the user kept from the
// service.
#include "online/unfinished_reports.h"

#include "core/cp852.h"
#include "core/text.h"
#include "online/osakez.h"
#include "online/start_checks.h"
#include "online/stored_document.h"
#include "simulated_service.h"
#include "support/scenario.h"

namespace dz::online {
namespace {

namespace key = term::key;

// A row of text fields.
dz::testing::Row texts(std::initializer_list<std::pair<const char*, std::string_view>> fields) {
  dz::testing::Row row;
  for (const auto& [name, value] : fields) row.push_back({name, xbase::Value(std::string(value))});
  return row;
}

TEST(UnfinishedReports, TheLastRecordOfEachInvoiceDecides) {
  const std::map<std::string, std::string> last = {{"A00001", "DONE"},     {"A00002", "ABORTED"},
                                                   {"A00003", ""},         {"A00004", "WAITING"},
                                                   {"A00005", "NOANSWER"}, {"X00009", "RECEIVED"}};
  EXPECT_EQ(not_done({"A00001", "A00002", "A00003", "A00004", "A00005", "A00006"}, last),
            (std::vector<std::string>{"A00002", "A00003", "A00004", "A00005", "A00006"}));
}

TEST(UnfinishedReports, TheMessageFitsItsRow) {
  const std::string head(std::string_view("Nem DONE-s számlák: "_cp));
  EXPECT_EQ(not_done_message({"A00001", "   123"}, 80), head + "A00001,123,");
  std::vector<std::string> many(20, "A00001");
  const std::string cut = not_done_message(many, 80);
  EXPECT_LE(cut.size(), 80u);
  EXPECT_TRUE(cut.ends_with("A00001,...")) << cut;
  // Exactly as wide as the row: nothing left out, so no "...".
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "A00001,";
  EXPECT_EQ(not_done_message(std::vector<std::string>(8, "A00001"), head.size() + eight.size()),
            head + eight);
}

class UnfinishedReportsTest : public dz::testing::ScenarioTest {
 protected:
  UnfinishedReportsTest() {
    dz::testing::use_simulator(s, sim);
    dz::testing::empty_table(s, "osalog");
  }

  // An invoice of the year with its stored document; a storno names its
  // original.
  void invoice(std::string_view number, std::string_view type = "V ",
               std::string_view original = "") {
    dz::testing::add_row(s, "szamla",
                         texts({{"SZAMSZAM", number},
                                {"TIPUS", type},
                                {"HSBSZAM", original},
                                {"VSZKOD", "1001"},
                                {"EV", "2024"}}));
    store_document(XMLKNYV(s.paths), number, sim.sample(number));
  }
  void logged(std::string_view number, std::string_view TRESP, std::string_view ISTATUS) {
    dz::testing::add_row(s, "osalog",
                         texts({{"SZAMSZAM", number},
                                {"TRESP", TRESP},
                                {"ISTATUS", ISTATUS},
                                {"TRANSID", "SIM0123456789ABC"},
                                {"EV", "2024"}}));
  }
  // The invoices of every state, and a log record of a number that is no
  // invoice of the year.
  void year_of_every_state() {
    for (const char* n : {"A00001", "A00002", "A00003", "A00005", "A00006"}) invoice(n);
    invoice("A00004", "VU", "A00002");
    logged("A00001", "OK", "ABORTED");
    logged("A00001", "OK", "DONE");  // aborted, then taken
    logged("A00002", "OK", "");      // refused, its status blank
    logged("A00003", "OK", "RECEIVED");
    logged("A00004", "", "WAITING");  // the storno of A00002
    logged("X00009", "OK", "ABORTED");
    // A00005 and A00006 were never sent.
  }

  dz::testing::SimulatedService sim;
};

TEST_F(UnfinishedReportsTest, TheStartNamesEveryInvoiceNotDone) {
  year_of_every_state();
  type({key::kEnter, key::kEnter, key::kEnter});
  check_unfinished_reports(s);
  EXPECT_TRUE(showed("Nem DONE-s számlák: A00002,A00003,A00004,A00005,A00006,"_cp));
  EXPECT_EQ(dz::testing::open_table(s, "osalog").order(), 1);
}

TEST_F(UnfinishedReportsTest, TheProcessingCheckEndsByNamingThem) {
  year_of_every_state();
  type("3");
  type({key::kEnter});  // the invoice RECEIVED is asked: unknown to this service
  type({key::kEnter});  // the list
  type({key::kEsc});
  OSAKEZ(s);
  EXPECT_TRUE(showed("A NAV nem ismeri a tranzakciót"_cp));
  EXPECT_TRUE(showed("Nem DONE-s számlák: A00002,A00003,A00004,A00005,A00006,"_cp));
  EXPECT_TRUE(sim.simulator().transactions().empty());  // the storno waits for A00002
}

TEST_F(UnfinishedReportsTest, InTestModeAnInvoiceKeptFromTheServiceIsNotNamed) {
  invoice("A00001");
  dz::testing::add_row(s, "szamla", texts({{"SZAMSZAM", "A00002"}, {"TIPUS", "V "}}));  // no XML
  s.identity.OSAT = true;
  EXPECT_EQ(unfinished_invoices(s), (std::vector<std::string>{"A00001"}));
  s.identity.OSAT = false;
  EXPECT_EQ(unfinished_invoices(s), (std::vector<std::string>{"A00001", "A00002"}));
}

TEST(UnfinishedReportsBefore2021, NothingIsNamed) {
  dz::testing::InstalledSession inst({.year = 2020});
  EXPECT_TRUE(unfinished_invoices(inst.session()).empty());
}

}  // namespace
}  // namespace dz::online
