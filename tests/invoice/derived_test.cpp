// Stornos and corrections made from their original, and a stored invoice
// reopened for change in a service session.
#include <algorithm>

#include "invoice/bizony.h"
#include "invoice_test.h"
#include "session/paths.h"

namespace dz::invoice {
namespace {

class DerivedTest : public InvoiceTest {
 protected:
  // Invoice 123 with two lines of quantities 5 and 2, spirit tax 500.
  void original() {
    add_row(s, "szamla",
            {{"SZAMSZAM", text("   123")},
             {"TIPUS", text("V ")},
             {"VSZKOD", text("1002")},
             {"FIZMOD", text("A")},
             {"KIBDAT", date("2024.03.01")},
             {"TELJDAT", date("2024.03.01")},
             {"ESEDAT", date("2024.03.30")},
             {"SZADO", number("500")},
             {"HONAP", text("03")},
             {"EV", text("2024")}});
    for (const auto& [code, quantity] : {std::pair{"01", "5"}, std::pair{"10", "2"}})
      add_row(s, "tetel",
              {{"SZAMSZAM", text("   123")},
               {"TIPUS", text("V ")},
               {"CIKKSZAM", text(code)},
               {"MENNYI", number(quantity)},
               {"AR", number("100")},
               {"CIKKNEV", text(code)}});
  }
  // A new invoice of `type` made from invoice 123, gone through as it came
  // but for the performance date, typed.
  void derived(std::string_view kind) {
    start(kind);
    type("123");
    type_keys({key::kEnter, key::kEnter});  // the original, its notice
    header_with_performance_date();
    same_line();
    same_line();
    confirm();
  }
  // Month, customer, payment mode and reference as they are, the
  // performance date typed.
  void header_with_performance_date(std::string_view date = "20240315") {
    type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kHome});
    type(date);
    type_keys({key::kPgDn});
  }
};

TEST_F(DerivedTest, AStornoNegatesQuantitiesAndSpiritTaxACorrectionKeepsThem) {
  original();
  derived("VU");
  derived("VH");
  leave();
  BIZONY(s);

  EXPECT_TRUE(showed("Van   stornózandó számla!"_cp));
  EXPECT_EQ(invoice_field("A00001", "TIPUS"), "VU");
  EXPECT_EQ(invoice_field("A00001", "HSBSZAM"), "123");
  EXPECT_EQ(invoice_field("A00001", "VSZKOD"), "1002");
  EXPECT_EQ(invoice_field("A00001", "ESEDAT"), "20240330");
  EXPECT_EQ(invoice_field("A00001", "KIBDAT"), "20240315");
  EXPECT_EQ(invoice_field("A00001", "TELJDAT"), "20240315");
  EXPECT_EQ(invoice_field("A00001", "SZADO"), "-500.00");
  EXPECT_EQ(lines_of("A00001"), texts({"01 -5.00 100.0000 01", "10 -2.00 100.0000 10"}));
  EXPECT_EQ(lines_of("123"), texts({"01 5.00 100.0000 01", "10 2.00 100.0000 10"}));

  EXPECT_EQ(invoice_field("A00002", "TIPUS"), "VH");
  EXPECT_EQ(invoice_field("A00002", "SZADO"), "500.00");
  EXPECT_EQ(lines_of("A00002"), texts({"01 5.00 100.0000 01", "10 2.00 100.0000 10"}));
}

// A performance date before the service's first day fails the schemas.
TEST_F(DerivedTest, AStornoWhoseDocumentTheSchemasRefuseIsStoredOnlyOnceMended) {
  original();
  start("VU");
  type("123");
  type_keys({key::kEnter, key::kEnter});
  header_with_performance_date("20091231");
  same_line();
  same_line();
  type_keys({key::kEnter, key::kLeft, key::kEnter});  // the blank code, "Jó:" Igen
  type_keys({key::kEnter, key::kEsc, key::kEsc});     // the message, the validator's, the document
  header_with_performance_date();                     // the modify pass
  same_line();
  same_line();
  confirm();
  leave();
  BIZONY(s);

  EXPECT_TRUE(showed("Hibás XML!  Így nem tárolható a számla."_cp));
  // The refusal came before the remark editor ever opened.
  const auto& waited = inst.terminal().waited();
  const auto first = [&](std::string_view text) {
    return std::find_if(waited.begin(), waited.end(),
                        [&](const auto& shown) { return shown.has(text); });
  };
  EXPECT_LT(first("Hibás XML!"_cp), first("Számla megjegyzés"_cp));
  EXPECT_EQ(live_records(s, "szamla"), 2u);
  EXPECT_EQ(invoice_field("A00001", "TELJDAT"), "20240315");
  EXPECT_TRUE(std::filesystem::exists(
      session::find_path(inst.installation().year, "OSAXML\\szA00001.xml")));
}

// A storno takes the performance date of what it cancels; a correction's is
// typed, and left blank it is refused in its field with the reason, before
// any document is built.
TEST_F(DerivedTest, TheDerivedInvoicesPerformanceDateIsProposedOrAskedFor) {
  original();
  start("VU");
  type("123");
  type_keys({key::kEnter, key::kEnter});
  header();  // the proposed performance date taken
  same_line();
  same_line();
  confirm();
  start("VH");
  type("123");
  type_keys({key::kEnter, key::kEnter});
  type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  type_keys({key::kEnter, key::kEnter, key::kHome});  // the blank date, its message
  type("20240316");
  type_keys({key::kPgDn});
  same_line();
  same_line();
  confirm();
  leave();
  BIZONY(s);

  EXPECT_EQ(invoice_field("A00001", "TELJDAT"), "20240301");
  EXPECT_TRUE(showed("A teljesítés dátuma kell!"_cp));
  EXPECT_FALSE(showed("Hibás XML!"_cp));
  EXPECT_EQ(invoice_field("A00002", "TIPUS"), "VH");
  EXPECT_EQ(invoice_field("A00002", "TELJDAT"), "20240316");
}

TEST_F(DerivedTest, ASecondStornoOfTheSameInvoiceIsRefused) {
  original();
  derived("VU");
  start("VU");
  type("123");
  type_keys({key::kEnter, key::kEnter});            // refused, with its message
  type_keys({key::kEsc, key::kLeft, key::kEnter});  // back to the menu
  BIZONY(s);
  EXPECT_TRUE(showed("Ennek a számlának már van stornója: A00001!"_cp));
  EXPECT_EQ(field_where(s, "szamla", "TIPUS", "VU", "SZAMSZAM"), "A00001");
  EXPECT_EQ(live_records(s, "szamla"), 2u);
}

TEST_F(DerivedTest, AnOriginalNotFoundLeavesAnOrdinaryInvoiceOfTheType) {
  start("VH");
  type("777");
  type_keys({key::kEnter, key::kEnter});
  header("1001");
  line("10", "1");
  confirm();
  leave();
  BIZONY(s);
  EXPECT_TRUE(showed("Nem található a helyesbítendö számla!"_cp));
  EXPECT_EQ(invoice_field("A00001", "HSBSZAM"), "777");
  EXPECT_EQ(lines_of("A00001").size(), 1u);
}

TEST_F(DerivedTest, AReopenedInvoiceChangesOnlyWhenStoredAndGoesWithItsLastLine) {
  s.workstation.JOGSZ = "1";
  start();
  header("1001");
  line("01", "1");
  line("10", "2");
  confirm();
  // Reopened, then left at the customer: nothing changes.
  start({}, "A00001");
  type_keys({key::kEnter, key::kEsc, key::kLeft, key::kEnter});
  BIZONY(s);
  EXPECT_EQ(lines_of("A00001").size(), 2u);
  EXPECT_EQ(live_records(s, "tetel"), open_table(s, "tetel").record_count());

  // One line removed: it is marked for the pack on the way to the menu.
  start({}, "A00001");
  header();
  same_line();
  type_keys({key::kCtrlY, key::kEnter});  // the last line removed ends the lines
  type_keys({key::kLeft, key::kEnter, key::kCtrlW});
  copies();
  // The last line removed: the invoice goes.
  start({}, "A00001");
  header();
  type_keys({key::kCtrlY, key::kEnter, key::kLeft, key::kEnter});
  leave();
  BIZONY(s);
  EXPECT_TRUE(s.menu.TORLES);
  EXPECT_EQ(open_table(s, "szamla").record_count(), 0u);
  EXPECT_TRUE(lines_of("A00001").empty());
}

}  // namespace
}  // namespace dz::invoice
