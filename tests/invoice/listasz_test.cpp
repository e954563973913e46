// The invoice turnover list over a small year against its reviewed print
// files: one-row and detailed over the whole year, with a storno and a cash
// invoice, a month range without invoices, and a single day with a
// customer prefix; and the list from the invoicing menu.
#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "invoice/listasz.h"
#include "invoice_test.h"
#include "support/file_bytes.h"
#include "support/golden.h"
#include "support/run_program.h"

namespace dz::invoice {
namespace {

Row invoice(std::string_view no, std::string_view type, std::string_view customer,
            std::string_view issued, char payment, std::string_view net27, std::string_view gross) {
  return {{"SZAMSZAM", text(no)},     {"TIPUS", text(type)},
          {"VSZKOD", text(customer)}, {"FIZMOD", text(std::string(1, payment))},
          {"TELJDAT", date(issued)},  {"KIBDAT", date(issued)},
          {"ESEDAT", date(issued)},   {"HONAP", text(std::string(issued).substr(5, 2))},
          {"AFA27", number(net27)},   {"VEGOSSZ", number(gross)}};
}

Row item(std::string_view no, std::string_view type, std::string_view code,
         std::string_view quantity, std::string_view price, std::string_view name) {
  return {{"SZAMSZAM", text(no)},       {"TIPUS", text(type)}, {"CIKKSZAM", text(code)},
          {"MENNYI", number(quantity)}, {"AR", number(price)}, {"CIKKNEV", text(name)}};
}

class ListaszTest : public InvoiceTest {
 protected:
  ListaszTest() : InvoiceTest({.demo_data = false}) {}
  void SetUp() override {
    InvoiceTest::SetUp();
    for (const Row& r : {Row{{"VSZKOD", text("1001")},
                             {"VSZNEV", text("Kovács János"_cp)},
                             {"HELYSEG", text("Gönc"_cp)}},
                         Row{{"VSZKOD", text("1002")},
                             {"VSZNEV", text("Szabó Éva Mária Erzsébet Katalin"_cp)},
                             {"HELYSEG", text("Abaújszántó"_cp)}},
                         Row{{"VSZKOD", text("2001")},
                             {"VSZNEV", text("Tokaj Pálinka Kft."_cp)},
                             {"HELYSEG", text("Tokaj")}}})
      add_row(s, "vevo", r);
    add_row(s, "szamla", invoice("A00001", "V ", "1001", "2024.01.15", 'A', "1000", "1270"));
    add_row(s, "tetel", item("A00001", "V ", "01", "2", "500", "Bérfőzési díj"_cp));
    Row cash = invoice("A00002", "V ", "1002", "2024.02.03", 'P', "1021.26", "1297");
    add_row(s, "szamla", cash);
    Row three = item("A00002", "V ", "01", "1", "1021.26", "Bérfőzési díj"_cp);
    three.push_back({"CIKKNEV2", text("szilvapálinka 52 %"_cp)});
    three.push_back({"CIKKNEV3", text("2024. évi idény"_cp)});
    add_row(s, "tetel", three);
    Row storno = invoice("A00003", "VU", "1002", "2024.02.10", 'P', "-1021.26", "-1297");
    storno.push_back({"HSBSZAM", text("A00002")});
    add_row(s, "szamla", storno);
    add_row(s, "tetel", item("A00003", "VU", "01", "-1", "1021.26", "Bérfőzési díj"_cp));
    Row two_rates = invoice("A00004", "V ", "2001", "2024.03.05", 'A', "100", "1177");
    two_rates.push_back({"AFA5", number("1000")});
    two_rates.push_back({"HIVBIZ", text("SZ000007")});
    add_row(s, "szamla", two_rates);
    add_row(s, "tetel", item("A00004", "V ", "02", "10", "100", "Gyümölcs átvétel"_cp));
    add_row(s, "tetel", item("A00004", "V ", "01", "1", "100", "Tárolás"_cp));
    // Cash, 1273: 1275 to pay, and the storno's difference stays as it was.
    add_row(s, "szamla", invoice("A00005", "V ", "1001", "2024.03.08", 'P', "1002.36", "1273"));
    add_row(s, "tetel", item("A00005", "V ", "01", "1", "1002.36", "Bérfőzési díj"_cp));
    // Reverse charge: no VAT, marked "FO".
    Row reverse = invoice("A00006", "V ", "2001", "2024.05.20", 'A', "0", "5000");
    reverse.push_back({"AFAFO", number("5000")});
    reverse.push_back({"FOSZ", text("I")});
    add_row(s, "szamla", reverse);
  }

  std::filesystem::path list_file() const { return inst.installation().year / "napili.prn"; }
};

TEST_F(ListaszTest, EachListMatchesItsReviewedPrintFile) {
  struct Case {
    const char* golden;
    bool single_day, detailed;
    std::string_view from, to, customer;
  };
  const Case cases[] = {
      {"napili_one_row.txt", false, false, "01", "12", ""},
      {"napili_detailed.txt", false, true, "01", "12", ""},
      {"napili_empty_months.txt", false, false, "04", "04", ""},
      {"napili_day_customer.txt", true, false, "20240210", "", "100"},
  };
  for (const Case& c : cases) {
    type({key::kEsc});                     // no destination: the list file is still written
    if (c.single_day) type({key::kLeft});  // else the months, as offered
    type({key::kEnter});
    if (c.detailed) type({key::kLeft});  // else one row each, as offered
    type({key::kEnter});
    type(c.from);
    type({key::kEnter});
    if (!c.single_day) {
      type(c.to);
      type({key::kEnter});
    }
    type(c.customer);
    type({key::kEnter});
    LISTASZ(s);
    expect_golden(list_file(), c.golden);
    const std::string bytes = read_bytes(list_file());
    const std::string start = s.printer.ELITKI + s.printer.CONDENSBE + s.printer.DUPLEXBE;
    EXPECT_EQ(bytes.substr(0, start.size()), start) << c.golden;
    EXPECT_TRUE(bytes.ends_with(s.printer.CONDENSKI + "\f")) << c.golden;
  }
}

// Esc in the month fields ends the input: the list takes what they show,
// the processing date's month.
TEST_F(ListaszTest, EscInTheFieldsListsWithTheValuesShown) {
  type({key::kEsc, key::kEnter, key::kEnter, key::kEsc});
  LISTASZ(s);
  const std::vector<std::string> printed = printed_lines(list_file());
  ASSERT_GE(printed.size(), 4u);
  EXPECT_NE(printed[3].find("Számla forgalom lista 2024. 03-03.hónap"), std::string::npos);
  EXPECT_EQ(printed.size(), 15u);  // heading, A00004 and A00005 on two rows each, totals
}

// From the menu: "Számlázás" is the bar's second item, its item 2 the list.
TEST_F(ListaszTest, TheInvoicingMenuMakesTheListIntoAPdf) {
  type({key::kRight, key::kEnter});
  type("2");
  type({key::kRight, key::kEnter});  // PDF-be
  type({key::kEnter, key::kEnter});  // the months, one row each
  type("01");
  type({key::kEnter});
  type("03");
  type({key::kEnter, key::kEnter});  // every customer
  type({key::kEnter});               // the message that tells where the PDF is
  type({key::kEsc, key::kEsc});      // the drop-down, the bar: the program ends
  app::main_menu(s);

  const ProgramResult pdf =
      run_program({"pdftotext", "-layout", "napili.pdf", "-"}, inst.installation().year);
  ASSERT_EQ(pdf.status, 0) << "pdftotext (poppler-utils) is needed: " << pdf.err;
  for (const char* text :
       {"Számla forgalom lista 2024. 01-03.hónap", "A00003U", "Tokaj Pálinka Kft.", "Készpénz:"})
    EXPECT_NE(pdf.out.find(text), std::string::npos) << text << "\n" << pdf.out;
}

}  // namespace
}  // namespace dz::invoice
