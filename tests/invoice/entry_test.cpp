// Invoice entry on a real installation: a new invoice with its lines and
// totals, the modify pass, removing a line, cash customers, the header's
// refusals with their reasons, due dates and the job invoice before and from
// 2021.
#include <functional>

#include "app/help.h"
#include "core/calendar.h"
#include "invoice/bizony.h"
#include "invoice/job_invoice.h"
#include "invoice_test.h"
#include "session/paths.h"

namespace dz::invoice {
namespace {

class EntryTest : public InvoiceTest {};

TEST_F(EntryTest, ANewInvoiceIsStoredWithItsLinesAndTotals) {
  start();
  header("1001");
  line("01", "2");
  line("10", "3");
  confirm();
  leave();
  BIZONY(s);

  EXPECT_EQ(invoice_field("A00001", "TIPUS"), "V");
  EXPECT_EQ(invoice_field("A00001", "VSZKOD"), "1001");
  EXPECT_EQ(invoice_field("A00001", "FIZMOD"), "P");
  EXPECT_EQ(invoice_field("A00001", "AFA27"), "3070.86");    // 2362.20 + 708.66
  EXPECT_EQ(invoice_field("A00001", "VEGOSSZ"), "3900.00");  // 3071 + 829
  EXPECT_EQ(invoice_field("A00001", "ESEDAT"), "20240315");  // cash: the day of issue
  EXPECT_EQ(invoice_field("A00001", "UR"), "01");
  EXPECT_EQ(lines_of("A00001"),
            texts({"01 2.00 1181.1024 Bérfőzési díj"_cp, "10 3.00 236.2205 Üvegpalack 0,5 l"_cp}));
  const auto& waited = inst.terminal().waited();
  const auto confirmation = std::find_if(waited.begin(), waited.end(),
                                         [](const auto& shown) { return shown.has("Jó:"_cp); });
  ASSERT_NE(confirmation, waited.end());
  EXPECT_EQ(confirmation->text(23, 68, 12), "     3900,00");
  EXPECT_EQ(confirmation->text(23, 50, 9), "     3071");
}

// The question comes before the remark: the document is checked before
// anything more is typed.
TEST_F(EntryTest, InTestModeAnInvoiceGetsItsDataDocumentOnlyOnIgen) {
  s.identity.OSAT = true;  // what the marker of test mode sets at start
  for (const bool igen : {true, false}) {
    start();
    header("1001");
    line("01", "1");
    type_keys({key::kEnter, key::kLeft, key::kEnter});  // the blank code, "Jó:" Igen
    if (!igen) type_keys({key::kRight});
    type_keys({key::kEnter, key::kCtrlW});  // "OSA teszt küldés:" Igen, then Nem; the remark
    copies();
  }
  leave();
  BIZONY(s);

  const std::filesystem::path year = inst.installation().year;
  const auto& waited = inst.terminal().waited();
  const auto first = [&](std::string_view text) {
    return std::find_if(waited.begin(), waited.end(),
                        [&](const auto& shown) { return shown.has(text); });
  };
  ASSERT_NE(first("OSA teszt küldés:"_cp), waited.end());
  EXPECT_LT(first("OSA teszt küldés:"_cp), first("Számla megjegyzés"_cp));
  EXPECT_TRUE(std::filesystem::exists(session::find_path(year, "OSAXML\\szA00001.xml")));
  EXPECT_EQ(invoice_field("A00002", "TIPUS"), "V");
  EXPECT_FALSE(std::filesystem::exists(session::find_path(year, "OSAXML\\szA00002.xml")));
}

TEST_F(EntryTest, NemThreeTimesStoresOnceAndTheModifyPassKeepsNamesAndPrices) {
  start();
  header("1001");
  type("01");
  type_keys({key::kEnter, key::kCtrlY});
  type("Sajat dij");
  type_keys({key::kEnter, key::kEnter});
  type("2");
  type_keys({key::kEnter});
  refuse();
  // Second pass: the item changed, its name and price stay; a line added
  // now starts without a price.
  header();
  type("02");
  type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  line("10", "1");
  refuse();
  header();
  same_line();
  same_line();
  refuse();
  header();
  same_line();
  same_line();
  confirm();
  leave();
  BIZONY(s);

  EXPECT_EQ(live_records(s, "szamla"), 1u);
  EXPECT_EQ(lines_of("A00001"),
            texts({"02 2.00 1181.1024 Sajat dij", "10 1.00 0.0000 Üvegpalack 0,5 l"_cp}));
  EXPECT_TRUE(showed("Módositás ..."_cp));
}

TEST_F(EntryTest, ABlankCodeRemovesTheLineAndTheNextOneMovesUp) {
  start();
  header("1001");
  for (const char* code : {"01", "02", "10", "11", "20"}) line(code, "1");
  refuse();
  header();
  same_line();
  same_line();
  type_keys({key::kCtrlY, key::kEnter});  // line 3 emptied: "11" takes its place
  same_line();
  same_line();
  confirm();
  leave();
  BIZONY(s);

  const std::vector<std::string> lines = lines_of("A00001");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].starts_with("11 ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("20 ")) << lines[3];
}

TEST_F(EntryTest, TwentyLinesAtMostWithTheBlockScrollingAsTheyCome) {
  start();
  header("1001");
  for (int i = 1; i <= 20; ++i) line("10", std::to_string(i));
  type_keys({key::kEnter});  // the message
  type_keys({key::kLeft, key::kEnter, key::kCtrlW});
  copies();
  leave();
  BIZONY(s);

  EXPECT_EQ(lines_of("A00001").size(), 20u);
  const auto& waited = inst.terminal().waited();
  const auto full = std::find_if(waited.begin(), waited.end(), [](const auto& shown) {
    return shown.has("Nem lehet több tételt felvinni!"_cp);
  });
  ASSERT_NE(full, waited.end());
  EXPECT_EQ(full->text(20, 59, 9), "    20,00");
  EXPECT_EQ(full->text(8, 59, 9), "     8,00");
}

TEST_F(EntryTest, F1OnThePriceTakesItAsGrossAndGivesTheNetPrice) {
  app::bind_help(s);
  start();
  header("1001");
  type("01");
  type_keys({key::kEnter, key::kEnter});
  type("1270");
  type_keys({key::kF1, key::kDown, key::kEnter, key::kEnter});  // "össz-27   %"
  type("1");
  type_keys({key::kEnter});
  confirm();
  leave();
  BIZONY(s);
  EXPECT_EQ(lines_of("A00001"), texts({"01 1.00 1000.0000 Bérfőzési díj"_cp}));
}

TEST_F(EntryTest, AnonymousCashCustomersAreRefused) {
  add_row(s, "vevo", {{"VSZKOD", text("9001")}, {"VSZNEV", text("Készpénzes vevő"_cp)}});
  start();
  type_keys({key::kEnter});
  type("9001");
  type_keys({key::kEnter});
  type_keys({key::kEnter});  // the message
  type("1001");
  type_keys({key::kEnter, key::kPgDn});
  line("10", "1");
  confirm();
  leave();
  BIZONY(s);
  EXPECT_TRUE(showed("AhEAsz miatt ez már nem használható!"_cp));
  EXPECT_EQ(invoice_field("A00001", "VSZKOD"), "1001");
}

// A value the header refuses keeps the cursor and the message row says why;
// the user then goes back to the menu and nothing is stored.
TEST_F(EntryTest, EveryRefusalOfTheHeaderSaysWhy) {
  const auto customer = [this] {
    start();
    type_keys({key::kEnter});
    type("1001");
    type_keys({key::kEnter});
  };
  const struct {
    std::function<void()> reach;  // the keys up to the refused value's Enter
    std::string_view message;     // UTF-8
  } cases[] = {
      {[this] {
         type_keys({key::kEnter});
         type("AA");
         type_keys({key::kEnter});
       },
       "Nincs ilyen számlatípus! Lehet: V, VH, VU"},
      {[this] {
         type_keys({key::kEnter, key::kEnter});
         type("012345");
         type_keys({key::kEnter});
       },
       "A számlaszám nem kezdődhet 0-val!"},
      {[&] {
         customer();
         type("X");
         type_keys({key::kEnter});
       },
       "Fizetési mód: P készpénz, A átutalás, V bankkártya"},
      {[&] {
         customer();
         type_keys({key::kEnter, key::kEnter, key::kEnter, key::kCtrlY, key::kEnter});
       },
       "A kiállítás dátuma kell!"},
      {[&] {
         customer();
         type_keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter});
         type("20240301");  // before the day of issue
         type_keys({key::kEnter});
       },
       "Az esedékesség nem lehet a kiállítás előtt!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    inst.terminal().messages.clear();
    c.reach();
    type_keys({key::kEnter});                         // the message
    type_keys({key::kEsc, key::kLeft, key::kEnter});  // back to the menu
    BIZONY(s);
    EXPECT_TRUE(showed(utf8_to_cp852(c.message)));
  }
  EXPECT_EQ(live_records(s, "szamla"), 0u);
}

TEST_F(EntryTest, TheDueDateFollowsThePaymentAndTheCustomersTerms) {
  const Date issued = *Date::from_ymd(2024, 3, 15);
  const struct {
    std::string_view code, mode, calendar_days, bank_days;
    Date due;
  } cases[] = {
      {"9001", "P", "8", "0", issued},  // cash, whatever the terms
      {"9002", "A", "8", "0", issued + 8},
      {"9003", "A", "0", "5", issued + BANKNAP(issued, 5)},
  };
  for (const auto& c : cases) {
    add_row(s, "vevo",
            {{"VSZKOD", text(c.code)},
             {"VSZNEV", text(c.code)},
             {"VFM", text(c.mode)},
             {"NNAP", number(c.calendar_days)},
             {"ENAP", number(c.bank_days)}});
    start();
    header(c.code);
    line("10", "1");
    confirm();
  }
  leave();
  BIZONY(s);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(invoice_field("A0000" + std::to_string(i + 1), "ESEDAT"), cases[i].due.to_dbf())
        << cases[i].code;
}

JobInvoice job() {
  JobInvoice j;
  j.certificate = "SZ000007";
  j.certified = *Date::from_ymd(2024, 3, 20);
  j.customer = "1003";
  j.still = "2";
  j.litres = *Decimal::parse("12.5");
  j.hlf = *Decimal::parse("6.3");
  j.spirit_tax = Decimal(8403);
  return j;
}

TEST_F(EntryTest, AJobInvoiceFrom2021HasTheFeeAndTheSpiritTaxLines) {
  start();
  header();
  same_line();
  same_line();
  confirm();
  const std::optional<std::string> number = invoice_for_job(s, job());

  EXPECT_EQ(number, "A00001");
  EXPECT_EQ(lines_of("A00001"),
            texts({"02 12.50 1338.5827 Bérfőzési díj"_cp, "50 1.00 8403.0000 Szeszadó"_cp}));
  EXPECT_EQ(invoice_field("A00001", "HIVBIZ"), "SZ000007");
  EXPECT_EQ(invoice_field("A00001", "VSZKOD"), "1003");
  EXPECT_EQ(invoice_field("A00001", "ESEDAT"), "20240320");
  EXPECT_EQ(invoice_field("A00001", "KIBDAT"), "20240315");
  EXPECT_EQ(s.menu.AKTALL, "szamla");
}

class JobBefore2021Test : public InvoiceTest {
 protected:
  JobBefore2021Test() : InvoiceTest(options()) {}
  static InstalledSession::Options options() {
    InstalledSession::Options o;
    o.year = 2020;
    return o;
  }
};

TEST_F(JobBefore2021Test, AJobInvoiceBefore2021CarriesTheSpiritTaxInItsHeader) {
  start();
  header();
  same_line();
  confirm();
  JobInvoice j = job();
  j.still = "1";
  EXPECT_EQ(invoice_for_job(s, j), "A00001");
  EXPECT_EQ(lines_of("A00001"), texts({"01 12.50 1181.1024 Bérfőzési díj"_cp}));
  EXPECT_EQ(invoice_field("A00001", "SZADO"), "8403.00");
}

}  // namespace
}  // namespace dz::invoice
