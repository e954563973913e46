// An invoice made on the invoice entry screen and confirmed is reported to
// the simulated service, queried after the countdown and logged DONE, its
// data document taken by the service's data schema; printing comes after.
#include <gtest/gtest.h>

#include "data/tables.h"
#include "invoice/bizony.h"
#include "invoice/invoice_test.h"
#include "session/year_tables.h"
#include "simulated_service.h"

namespace dz::invoice {
namespace {

class ReportingScenario : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    dz::testing::use_simulator(s, sim);
  }
  dz::testing::SimulatedService sim;
};

TEST_F(ReportingScenario, ASavedInvoiceIsReportedQueriedAndLoggedDone) {
  start();
  header("1001");
  line("01", "2");
  confirm_lines();
  for (int i = 0; i < 10; ++i) type_keys({key::kEnter});  // the countdown's half seconds
  type_keys({key::kEnter});                                // " Feldolgozva. "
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

}  // namespace
}  // namespace dz::invoice
