// Printing from invoice entry: the copies question after storing, the
// print file with every copy, its way to the printer port, and printing a
// stored invoice again without writing to it.
#include <gtest/gtest.h>

#include <algorithm>

#include "invoice/bizony.h"
#include "invoice_test.h"
#include "support/file_bytes.h"
#include "support/golden.h"

namespace dz::invoice {
namespace {

class NyomtszTest : public InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    s.printer.LPORT = "lpt1";
    s.settings.printer_ports[0] = port;
    write_bytes(port, "");  // the device is there before anything is printed
  }
  std::filesystem::path year_file(std::string_view name) const {
    return inst.installation().year / name;
  }
  long count_of(const std::vector<std::string>& lines, std::string_view text) const {
    return std::count_if(lines.begin(), lines.end(), [text](const std::string& l) {
      return l.find(text) != std::string::npos;
    });
  }

  std::filesystem::path port = inst.installation().year / "lpt1.out";
};

TEST_F(NyomtszTest, TheStoredInvoiceGoesToThePortInTheCopiesAsked) {
  start();
  header("1001");
  line("01", "2");
  line("10", "3");
  confirm_lines();
  copies("2");
  type_keys({key::kLeft, key::kEnter});  // "Nyomtatóra"
  leave();
  BIZONY(s);

  ASSERT_TRUE(std::filesystem::exists(year_file("sznyom.prn")));
  EXPECT_EQ(read_bytes(port), read_bytes(year_file("sznyom.prn")));
  const std::vector<std::string> printed = printed_lines(year_file("sznyom.prn"));
  EXPECT_EQ(count_of(printed, "<page>"), 1);  // the second copy on a page of its own
  EXPECT_EQ(count_of(printed, "A00001"), 2);
  EXPECT_EQ(count_of(printed, "Bérfőzési díj"), 2);
  EXPECT_EQ(count_of(printed, "Üvegpalack 0,5 l"), 2);
  EXPECT_EQ(count_of(printed, "azaz Háromezer-kilencszáz Ft"), 2);
  EXPECT_EQ(count_of(printed, "Fizetendő"), 0);  // 3900 needs no cash rounding
  EXPECT_EQ(count_of(printed, "Nagy István"), 2);
  const auto& waited = inst.terminal().waited();
  const auto question = std::find_if(waited.begin(), waited.end(),
                                     [](const auto& shown) { return shown.has("Példány:"_cp); });
  ASSERT_NE(question, waited.end());
  EXPECT_EQ(question->text(24, 10, 1), "2");  // the constants' default
}

// The invoice goes into a PDF as any list does, and the user is told where.
TEST_F(NyomtszTest, TheInvoiceCanBeMadeIntoAPdf) {
  s.settings.print_tool = "kpw";
  start();
  header("1001");
  line("10", "1");
  confirm_lines();
  copies("1");
  type_keys({key::kRight, key::kEnter, key::kEnter});  // "PDF-be", and the message
  leave();
  BIZONY(s);
  EXPECT_TRUE(std::filesystem::exists(year_file("sznyom.pdf")));
  EXPECT_EQ(read_bytes(port), "");
  EXPECT_TRUE(inst.showed(std::string("Elkészült: "_cp) + year_file("sznyom.pdf").string()));
}

TEST_F(NyomtszTest, NoCopyWritesNoPrintFile) {
  start();
  header("1001");
  line("10", "1");
  confirm();
  leave();
  BIZONY(s);
  EXPECT_TRUE(invoice_field("A00001", "VEGOSSZ").has_value());
  EXPECT_FALSE(std::filesystem::exists(year_file("sznyom.prn")));
  EXPECT_EQ(read_bytes(port), "");
}

TEST_F(NyomtszTest, PrintingAgainPrintsTheStoredInvoiceAndWritesNothing) {
  start();
  header("1001");
  line("10", "3");
  confirm();
  leave();
  BIZONY(s);
  const std::string invoices = read_bytes(inst.table_file("szamla"));
  const std::string lines = read_bytes(inst.table_file("tetel"));

  start({}, "A00001");
  type_keys({key::kLeft, key::kEnter});  // "Kinyomtatás"
  copies("1");
  type_keys({key::kLeft, key::kEnter});
  leave();
  BIZONY(s);

  EXPECT_EQ(read_bytes(inst.table_file("szamla")), invoices);
  EXPECT_EQ(read_bytes(inst.table_file("tetel")), lines);
  const std::vector<std::string> printed = printed_lines(year_file("sznyom.prn"));
  EXPECT_EQ(count_of(printed, "<page>"), 0);
  EXPECT_EQ(count_of(printed, "A00001"), 1);
  EXPECT_EQ(count_of(printed, "Nagy István"), 1);  // the customer, though not read again
  EXPECT_EQ(count_of(printed, "Kossuth Lajos utca 12."), 1);
  EXPECT_EQ(count_of(printed, "Üvegpalack 0,5 l"), 1);
  EXPECT_EQ(read_bytes(port), read_bytes(year_file("sznyom.prn")));  // the copy after storing: none
}

}  // namespace
}  // namespace dz::invoice
