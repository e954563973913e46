// The demo year's invoices, stored as invoice entry stores them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/text.h"
#include "data/field_text.h"
#include "online/schema_check.h"
#include "session/paths.h"
#include "setup/setup.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "xbase/table.h"

namespace dz::invoice {
namespace {

// The trimmed fields of every record, in file order, one row each.
std::vector<std::string> rows(const std::filesystem::path& dbf,
                              std::initializer_list<std::string_view> fields) {
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  std::vector<std::string> out;
  for (opened.table->go_top(); !opened.table->eof(); opened.table->skip()) {
    std::string row;
    for (std::string_view f : fields) row += data::trimmed_text(*opened.table, f) + " ";
    out.push_back(std::string(trim_right(row)));
  }
  return out;
}

TEST(DemoInvoices, TheDemoYearHasItsInvoicesWithTheirLines) {
  testing::TempDir temp("dz-invoice-demo");
  setup::Options o;
  o.root = temp.path() / "root";
  o.year = 2024;
  o.demo_invoices = true;
  o.schemas_from = std::filesystem::path(std::getenv("DUREZEZI_SHARED")) / "schemas" / "osa";
  const setup::Installation inst = setup::create_installation(o);

  EXPECT_EQ(rows(inst.year / "szamla.dbf", {"SZAMSZAM", "TIPUS", "HSBSZAM", "VEGOSSZ"}),
            (std::vector<std::string>{"A00001 V  37800.00", "A00002 V  4600.00",
                                      "A00003 V  42603.00", "A00004 V  15000.00",
                                      "A00005 VH A00004 3000.00", "A00006 VU A00001 -37800.00"}));
  const std::vector<std::string> lines =
      rows(inst.year / "tetel.dbf", {"SZAMSZAM", "CIKKSZAM", "MENNYI"});
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[4], "A00003 02 18.000");
  EXPECT_EQ(lines[5], "A00003 50 1.000");
  EXPECT_EQ(lines[8], "A00006 01 -24.000");

  // Each carries its invoice data document, which the schemas accept.
  for (int n = 1; n <= 6; ++n) {
    const std::filesystem::path xml =
        session::find_path(inst.year, "OSAXML\\szA0000" + std::to_string(n) + ".xml");
    const online::SchemaVerdict verdict =
        online::check_with_schemas(inst.root / "OSA", testing::read_bytes(xml));
    EXPECT_TRUE(verdict.valid) << xml << ": " << verdict.messages.size() << " messages";
  }
  EXPECT_NE(testing::read_bytes(session::find_path(inst.year, "OSAXML\\szA00006.xml"))
                .find("<originalInvoiceNumber>A00001</originalInvoiceNumber>"),
            std::string::npos);
}

// A demo that reports to the simulator is in test mode: its invoices'
// documents name the supplier by the test tax number, as invoice entry's
// do there, so the service takes them from the test taxpayer.
TEST(DemoInvoices, InTestModeTheDocumentsCarryTheTestTaxNumber) {
  testing::TempDir temp("dz-invoice-demo-test-mode");
  setup::Options o;
  o.root = temp.path() / "root";
  o.year = 2024;
  o.demo_invoices = true;
  o.simulator_port = 18765;
  o.schemas_from = std::filesystem::path(std::getenv("DUREZEZI_SHARED")) / "schemas" / "osa";
  const setup::Installation inst = setup::create_installation(o);
  for (int n = 1; n <= 6; ++n) {
    const std::string document = testing::read_bytes(
        session::find_path(inst.year, "OSAXML\\szA0000" + std::to_string(n) + ".xml"));
    EXPECT_NE(document.find("<base:taxpayerId>12345676</base:taxpayerId>"), std::string::npos) << n;
  }
}

}  // namespace
}  // namespace dz::invoice
