// An invoice made on the invoice entry screen and confirmed is reported to
// the simulated service, queried after the countdown and logged DONE, its
// data document taken by the service's data schema; printing comes after.
// A storno of an invoice the service has not DONE waits, and goes once the
// original is DONE. A reprint reports an invoice whose report did not go
// through.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/tables.h"
#include "invoice/bizony.h"
#include "invoice/invoice_test.h"
#include "online/osakez.h"
#include "online/start_checks.h"
#include "online/unfinished_reports.h"
#include "session/paths.h"
#include "session/year_tables.h"
#include "simulated_service.h"
#include "support/file_bytes.h"

namespace dz::invoice {
namespace {

class ReportingScenario : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    dz::testing::use_simulator(s, sim);
  }
  // The trimmed status and message of the last log record of `number`.
  std::pair<std::string, std::string> last_record(std::string_view number) {
    xbase::Table& log = *session::year_table(s.data, "osalog");
    std::pair<std::string, std::string> last;
    for (std::uint32_t r = 1; r <= log.record_count(); ++r) {
      log.go_to(r);
      if (trim(log.raw(log.field_index("SZAMSZAM"))) != number) continue;
      last = {std::string(trim(log.raw(log.field_index("ISTATUS")))),
              std::string(trim(log.raw(log.field_index("VMESSAGE"))))};
    }
    return last;
  }
  void enters(int n) {
    for (int i = 0; i < n; ++i) type_keys({key::kEnter});
  }

  dz::testing::SimulatedService sim;
};

TEST_F(ReportingScenario, ASavedInvoiceIsReportedQueriedAndLoggedDone) {
  start();
  header("1001");
  line("01", "2");
  confirm_lines();
  for (int i = 0; i < 10; ++i) type_keys({key::kEnter});  // the countdown's half seconds
  type_keys({key::kEnter});                               // " Feldolgozva. "
  copies();
  leave();
  BIZONY(s);

  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  const navsim::Transaction t = sim.simulator().transactions()[0];
  EXPECT_EQ(t.operation, "CREATE");
  EXPECT_TRUE(t.valid_data);
  EXPECT_NE(t.invoice_data.find("<invoiceNumber>A00001</invoiceNumber>"), std::string::npos);
  xbase::Table& log = *session::year_table(s.data, "osalog");
  ASSERT_EQ(log.record_count(), 1u);
  log.go_to(1);
  EXPECT_EQ(trim(log.raw(log.field_index("SZAMSZAM"))), "A00001");
  EXPECT_EQ(trim(log.raw(log.field_index("TRANSID"))), t.id);
  EXPECT_EQ(trim(log.raw(log.field_index("ISTATUS"))), "DONE");
  EXPECT_TRUE(showed("Feldolgozva."));
  EXPECT_EQ(invoice_field("A00001", "VSZKOD"), "1001");
}

TEST_F(ReportingScenario, AStornoOfAnInvoiceNotDoneWaitsAndGoesOnceItIsDone) {
  const std::string service = s.settings.online_url;
  s.settings.online_url = "https://127.0.0.1:1/invoiceService/v3";  // out of reach
  start();
  header("1001");
  line("01", "2");
  confirm_lines();
  enters(1);  // "Nincs NAV kapcsolat. ..."
  copies();
  start("VU");
  type("A00001");
  type_keys({key::kEnter, key::kEnter});                            // the original, its notice
  type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter});  // month ... reference
  type("20240315");                                                 // the performance date
  type_keys({key::kPgDn});
  same_line();
  confirm_lines();
  enters(1);  // the storno waits
  copies();
  leave();
  BIZONY(s);

  const std::string waiting =
      std::string("Az eredeti számla még nincs a NAV-nál, a stornó később megy."_cp);
  EXPECT_EQ(invoice_field("A00002", "TIPUS"), "VU");
  EXPECT_EQ(last_record("A00002"), (std::pair<std::string, std::string>{"WAITING", waiting}));
  EXPECT_TRUE(showed(waiting));
  EXPECT_TRUE(sim.simulator().transactions().empty());
  type_keys({key::kEnter});
  online::check_unfinished_reports(s);  // as the next start does
  EXPECT_TRUE(showed("Nem DONE-s számlák: A00001,A00002,"_cp));

  // The service is back: the outage end, the resend of the original, then
  // the processing check sends the storno.
  s.settings.online_url = service;
  type("5");
  type("A00001");
  enters(3);  // the number, today, now
  type("6");
  type_keys({key::kLeft, key::kEnter});
  type("A00001");
  enters(1 + 10 + 1 + 1);  // the number, the countdown, "Feldolgozva.", "Kész."
  type("3");
  enters(10 + 1);  // the storno's countdown, "Feldolgozva."
  type_keys({key::kEsc});
  online::OSAKEZ(s);

  const std::vector<navsim::Transaction> sent = sim.simulator().transactions();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].operation, "CREATE");
  EXPECT_EQ(sent[1].operation, "STORNO");
  EXPECT_NE(sent[1].invoice_data.find("<originalInvoiceNumber>A00001</originalInvoiceNumber>"),
            std::string::npos);
  EXPECT_EQ(sent[1].rejection, "");
  EXPECT_EQ(last_record("A00001").first, "DONE");
  EXPECT_EQ(last_record("A00002").first, "DONE");
  EXPECT_TRUE(online::unfinished_invoices(s).empty());
}

// A reprint reports a stored invoice whose submission did not go through,
// with the document stored for it, built now only when none is stored, and
// refuses one already reported; the invoice's tables stay as they were.
TEST_F(ReportingScenario, AReprintReportsAnInvoiceNotReportedAndRefusesOneReported) {
  const std::string service = s.settings.online_url;
  s.settings.online_url = "https://127.0.0.1:1/invoiceService/v3";  // out of reach
  for (int i = 0; i < 2; ++i) {
    start();
    header("1001");
    line("01", "2");
    confirm_lines();
    enters(1);  // "Nincs NAV kapcsolat. ..."
    copies();
  }
  leave();
  BIZONY(s);
  // The item's VAT key changes after storing: only a document built now
  // shows it.
  xbase::Table& items = open_table(s, "cikk");
  ASSERT_TRUE(items.seek(pad_right("01", 11)));
  items.put("AFAKULCS", xbase::Value(std::string("5 ")));
  items.commit();
  const std::filesystem::path year = inst.installation().year;
  std::filesystem::remove(session::find_path(year, "OSAXML\\szA00002.xml"));
  const std::string invoices = dz::testing::read_bytes(inst.table_file("szamla"));
  const std::string lines = dz::testing::read_bytes(inst.table_file("tetel"));

  s.settings.online_url = service;
  for (const char* number : {"A00001", "A00002"}) {
    start({}, number);
    type_keys({key::kLeft, key::kEnter});  // "Kinyomtatás"
    enters(10 + 1);                        // the countdown, "Feldolgozva."
    copies();
  }
  start({}, "A00001");
  type_keys({key::kLeft, key::kEnter});
  enters(2);  // "Már volt küldés! ...", "Nincs küldés"
  copies();
  leave();
  BIZONY(s);

  const std::vector<navsim::Transaction> sent = sim.simulator().transactions();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].invoice_number, "A00001");
  EXPECT_NE(sent[0].invoice_data.find("<vatPercentage>0.27</vatPercentage>"), std::string::npos);
  EXPECT_EQ(sent[1].invoice_number, "A00002");
  EXPECT_NE(sent[1].invoice_data.find("<vatPercentage>0.05</vatPercentage>"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(session::find_path(year, "OSAXML\\szA00002.xml")));
  for (const navsim::Transaction& t : sent) EXPECT_EQ(t.operation, "CREATE");
  EXPECT_EQ(last_record("A00001").first, "DONE");
  EXPECT_EQ(last_record("A00002").first, "DONE");
  EXPECT_TRUE(showed("Már volt küldés! Ez nem kerül ismételt küldésre!"_cp));
  EXPECT_EQ(dz::testing::read_bytes(inst.table_file("szamla")), invoices);
  EXPECT_EQ(dz::testing::read_bytes(inst.table_file("tetel")), lines);
}

}  // namespace
}  // namespace dz::invoice
