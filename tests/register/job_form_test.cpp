// The job form and the register browse on a real installation: a new job is
// saved only on "Igen", starting the distilling gives the certificate number,
// the mended start-date and meter rules, the dates' and readings' refusals
// with their reasons, the numbers' checks and range end, the actions'
// refusals, the deletion of the last empty job, and the release labels on
// both screens.
#include "register/job_form.h"

#include <functional>

#include "app/help.h"
#include "core/cp852.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "register/document_numbers.h"
#include "register/job_checks.h"
#include "register/register_browse.h"
#include "support/file_bytes.h"
#include "support/scenario.h"

namespace dz::reg {
namespace {

using namespace dz::testing;
using data::divavo;

xbase::Value text(std::string_view t) {
  return xbase::Value(std::string(t));
}
xbase::Value date(std::string_view d) {
  return xbase::Value(*Date::parse(d));
}
xbase::Value number(long n) {
  return xbase::Value(Decimal::from_int(n));
}

class JobFormTest : public ScenarioTest {
 protected:
  // The demo's season of jobs would take the first numbers.
  void SetUp() override {
    empty_table(s, "divavo");
    use("divavo");
  }
  // A stored job, made the register's current record.
  void job(std::string_view receipt, Row more = {}) {
    Row row = {{"AVBIZSZAM", text(receipt)},
               {"AVDATUM", date("2024.03.15")},
               {"VSZKOD", text("1001")},
               {"CEFREP1", text("SZILVA")},
               {"CEFL1", number(100)}};
    row.insert(row.end(), more.begin(), more.end());
    add_row(s, "divavo", row);
    xbase::Table& t = open_table(s, "divavo");
    t.go_bottom();
  }
  std::optional<std::string> stored(std::string_view receipt, std::string_view field) {
    return field_where(s, "divavo", "AVBIZSZAM", receipt, field);
  }
  void set(std::string_view variable, xbase::Value value) {
    s.buffer().set(variable, std::move(value));
  }
};

TEST_F(JobFormTest, ANewJobIsSavedOnlyOnIgenWithItsNumberAndMarks) {
  type({key::kEsc, key::kEnter});  // Esc does not leave; the proposed receipt number
  type("20240315");
  type({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  type("1001");
  type({key::kEnter, key::kEnter});
  type("SZILVA");
  type({key::kPgDn, key::kEnter});  // "Jó:" Nem: back into the form
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kNew, -1);

  EXPECT_EQ(live_records(s, "divavo"), 1u);
  EXPECT_EQ(stored("BF00001", "VSZKOD"), "1001");
  EXPECT_EQ(stored("BF00001", "CEFREP1"), "SZILVA");
  EXPECT_EQ(stored("BF00001", "VRZ"), "V02. 02");
  EXPECT_EQ(stored("BF00001", "UR"), "01");
  int asked = 0;
  for (const auto& shown : inst.terminal().waited()) asked += shown.has("Jó:"_cp) ? 1 : 0;
  EXPECT_GE(asked, 2);
}

TEST_F(JobFormTest, StartingTheDistillingGivesTheCertificateNumberButNotBeforeTheMash) {
  job("BF00001");
  for (int i = 0; i < 11; ++i) type({key::kEnter});  // to start date 1
  type("20240314");                                  // the day before the mash came
  type({key::kEnter, key::kEnter, key::kHome});      // refused, the reason read
  type("20240316");
  type({key::kEnter, key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kModify, 3);
  EXPECT_TRUE(showed("A főzés nem kezdődhet a cefre átvétele előtt!"_cp));
  EXPECT_EQ(stored("BF00001", "FKEZD1"), "20240316");
  EXPECT_EQ(stored("BF00001", "SZARMIG"), "SZ000001");
}

TEST_F(JobFormTest, AReceiptDateOutsideTheBusinessYearIsRefusedSayingWhich) {
  type({key::kEsc, key::kEnter});  // the proposed receipt number
  type("20230315");
  type({key::kEnter, key::kEnter, key::kHome});  // refused, its message
  type("20240315");
  type({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  type("1001");
  type({key::kEnter, key::kEnter});
  type("SZILVA");
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kNew, -1);
  EXPECT_TRUE(showed("Az átvétel dátuma csak 2024. évi lehet!"_cp));
  EXPECT_EQ(stored("BF00001", "AVDATUM"), "20240315");
}

TEST_F(JobFormTest, F1OnTheCertificateNumberFillsTheNextOne) {
  app::bind_help(s);
  job("BF00001", {{"FKEZD1", date("2024.03.16")}});
  type({key::kEnter, key::kEnter, key::kF1, key::kEnter});
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kModify, 3);
  EXPECT_EQ(stored("BF00001", "SZARMIG"), "SZ000001");
}

TEST_F(JobFormTest, ClosingMeterReadingsMustPassTheOpeningOnBothLines) {
  constexpr std::string_view kBelow = "A záró állás legyen nagyobb a kezdő állásnál!"_cp;
  const struct {
    long opening, closing;
    std::string_view refused;  // why; empty when the reading passes
  } cases[] = {{100, 0, {}},
               {100, 1, kBelow},
               {100, 100, kBelow},
               {100, 150, {}},
               {0, 150, "Hiányzik a mérő kezdő állása!"_cp}};
  for (const auto& c : cases) {
    for (const int line : {1, 2}) {
      SCOPED_TRACE(std::to_string(line) + ": " + std::to_string(c.opening) + " -> " +
                   std::to_string(c.closing));
      inst.terminal().messages.clear();
      set(line == 1 ? "XMKEZD1" : "XMKEZD2", number(c.opening));
      set(line == 1 ? "XMZARO1" : "XMZARO2", number(c.closing));
      if (!c.refused.empty()) type({key::kEnter});
      EXPECT_EQ(closing_reading_check(s, line), c.refused.empty());
      if (!c.refused.empty()) {
        EXPECT_TRUE(showed(c.refused));
      }
    }
  }
}

// Every value the job's own fields refuse says why on the message row.
TEST_F(JobFormTest, RefusalsSayWhy) {
  job("BF00001", {{"FKEZD1", date("2024.03.16")}, {"SZARMIG", text("SZ000001")}});
  job("BF00002");
  const auto start = [this] { return start_date_check(s); };
  const auto release = [this] { return release_date_check(s); };
  const struct {
    const char* what;
    std::string_view receipt;
    Row typed;  // over the stored job
    std::function<bool()> check;
    std::string_view why;
    int messages;  // shown before it, that the user reads too
  } cases[] = {
      {"receipt date of another year",
       "BF00001",
       {{"AVDATUM", date("2023.12.31")}},
       [this] { return receipt_date_check(s); },
       "Az átvétel dátuma csak 2024. évi lehet!"_cp,
       0},
      {"stored start date changed",
       "BF00001",
       {{"FKEZD1", date("2024.03.17")}},
       start,
       "A főzés kezdete már tárolva, nem módosítható!"_cp,
       0},
      {"stored start date cleared",
       "BF00001",
       {{"FKEZD1", xbase::Value(Date())}},
       start,
       "A főzés kezdete már tárolva, nem módosítható!"_cp,
       0},
      {"start before the mash came",
       "BF00002",
       {{"FKEZD1", date("2024.03.14")}},
       start,
       "A főzés nem kezdődhet a cefre átvétele előtt!"_cp,
       0},
      {"certificate date before anything was released",
       "BF00001",
       {{"SZARMDAT", date("2024.03.20")}},
       release,
       "A származási dátuma csak kiadott párlattal adható meg!"_cp,
       1},
      {"certificate date two years back",
       "BF00001",
       {{"SZARMDAT", date("2022.12.31")}, {"KI_HLF1", number(5)}},
       release,
       "A származási dátuma csak 2024. vagy 2023. évi lehet!"_cp,
       1},
      {"receipt number emptied",
       "BF00001",
       {{"AVBIZSZAM", text("")}},
       [this] { return AVBIZELL(s); },
       "BF00001 a tárolt!"_cp,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xbase::Table& jobs = open_table(s, "divavo");
    jobs.set_order(1);
    ASSERT_TRUE(jobs.seek(c.receipt));
    data::BEOLV(s.data);
    for (const auto& [name, value] : c.typed) set("X" + name, value);
    inst.terminal().messages.clear();
    for (int i = 0; i <= c.messages; ++i) type({key::kEnter});
    EXPECT_FALSE(c.check());
    EXPECT_TRUE(showed(c.why));
    EXPECT_EQ(inst.terminal().keys_left(), 0u);
  }
}

TEST_F(JobFormTest, NumbersAreProposedCheckedAndKeptWithinTheRange) {
  // An empty register proposes the first number of the year.
  s.menu.UJBIZ = true;
  KOVET(s, Series::kReceipt);
  EXPECT_EQ(s.buffer().text("XAVBIZSZAM"), "BF00001     ");

  // A typed number that is not the next one names the next one.
  job("BF00001");
  s.menu.UJBIZ = true;
  set("XAVBIZSZAM", text("BF00005     "));
  type({key::kEnter});
  EXPECT_FALSE(AVBIZELL(s));
  EXPECT_TRUE(showed("BF00002 a következő!"_cp));

  // A stored number overtyped names the stored one.
  s.menu.UJBIZ = false;
  open_table(s, "divavo").go_bottom();
  set("XAVBIZSZAM", text("BF00009     "));
  type({key::kEnter});
  EXPECT_FALSE(AVBIZELL(s));
  EXPECT_TRUE(showed("BF00001 a tárolt!"_cp));

  // The range used up: the message, no number, and the program goes on.
  set("XUAVB", text("BF00001     "));
  s.menu.UJBIZ = true;
  set("XAVBIZSZAM", text("            "));
  type({key::kEnter});
  KOVET(s, Series::kReceipt);
  EXPECT_TRUE(showed("BF00002 már az intervallumon túli!  (konstansok)"_cp));
  EXPECT_EQ(s.buffer().text("XAVBIZSZAM"), "            ");
  s.menu.UJBIZ = false;
}

TEST_F(JobFormTest, ActionsRefuseASecondInvoiceAndChangesAfterPrinting) {
  job("BF00001", {{"SZAMSZAM", text("A00001")}});
  type({key::kLeft, key::kLeft, key::kLeft, key::kEnter, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kView, 3);
  EXPECT_TRUE(showed("Már volt számlakészítés!"_cp));

  job("BF00002", {{"NY", text("I")}, {"VRZ", text("V02. 02")}});
  type({key::kLeft, key::kEnter, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kView, 3);
  EXPECT_TRUE(showed("Származási nyomtatva, már nem módosítható!"_cp));

  // Saved by an earlier version, without its mark: it may still be changed.
  job("BF00003", {{"NY", text("I")}});
  type({key::kLeft, key::kEnter});
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kView, 3);
  EXPECT_EQ(stored("BF00003", "VRZ"), "V02. 02");
}

TEST_F(JobFormTest, TheJobsInvoiceIsMadeOnceAndItsNumberKeptWithTheJob) {
  const auto figure = [](std::string_view n) { return xbase::Value(*Decimal::parse(n)); };
  job("BF00001", {{"SZARMIG", text("SZ000007")},
                  {"SZARMDAT", date("2024.03.20")},
                  {"UST1", text("2")},
                  {"KI_L1", figure("10.5")},
                  {"KI_L2", figure("2")},
                  {"KI_HLF1", figure("5.3")},
                  {"KI_HLF2", figure("1")},
                  {"SZESZADO", number(8403)}});
  type({key::kLeft, key::kLeft, key::kLeft, key::kEnter});  // "Főz.számla"
  type({key::kEnter, key::kEnter, key::kEnter});            // type and number as proposed
  type({key::kEnter, key::kEnter, key::kPgDn});             // the header as filled
  for (int line = 0; line < 2; ++line) type({key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  type({key::kEnter, key::kLeft, key::kEnter, key::kCtrlW});  // "Jó:" Igen, the remark kept
  type("0");
  type({key::kEnter});                                                   // no copy printed
  type({key::kLeft, key::kLeft, key::kLeft, key::kEnter, key::kEnter});  // again, refused
  type({key::kEnter});                                                   // "Vissza"
  FOZNAPLO(s, JobMode::kView, 3);

  EXPECT_EQ(stored("BF00001", "SZAMSZAM"), "A00001");
  EXPECT_EQ(s.buffer()[divavo::SZAMSZAM], "A00001");
  EXPECT_EQ(s.buffer()[divavo::AVBIZSZAM], "BF00001     ");
  EXPECT_EQ(field_where(s, "szamla", "SZAMSZAM", "A00001", "HIVBIZ"), "SZ000007");
  EXPECT_EQ(field_where(s, "szamla", "SZAMSZAM", "A00001", "VSZKOD"), "1001");
  EXPECT_TRUE(showed("Már volt számlakészítés!"_cp));
  EXPECT_EQ(s.menu.AKTALL, "divavo");
}

// The labels of the released spirit and its tax as the user reads them, on
// the screen and in the calculation printed from it, on both screen sizes.
TEST(JobFormLabels, ReleaseAndTaxLabelsReadRightOnScreenAndInTheCalculation) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "standard");
    InstalledSession inst({.large_screen = large});
    session::Session& s = inst.session();
    empty_table(s, "divavo");
    s.set_context("divavo");
    add_row(s, "divavo",
            {{"AVBIZSZAM", text("BF00001")},
             {"AVDATUM", date("2024.03.15")},
             {"VSZKOD", text("1001")},
             {"CEFREP1", text("SZILVA")},
             {"CEFL1", number(100)}});
    open_table(s, "divavo").go_bottom();
    inst.type({key::kLeft, key::kLeft, key::kLeft, key::kLeft, key::kEnter});  // "Kalkuláció"
    inst.type({key::kEsc, key::kEsc});  // the list stays in its file; the form is left
    FOZNAPLO(s, JobMode::kView, 3);

    const auto& waited = inst.terminal().waited();
    const auto actions = std::find_if(waited.begin(), waited.end(),
                                      [](const auto& shown) { return shown.has("Kalkuláció"_cp); });
    ASSERT_NE(actions, waited.end());
    const int label_row = large ? 19 : 17, panel_row = large ? 20 : 18, panel_col = large ? 66 : 56;
    EXPECT_EQ(actions->text(label_row, 0, 6), "Kiadás"_cp);
    EXPECT_EQ(actions->text(panel_row, panel_col, 23), "Kiadott     hlf  Adó Ft"_cp);
    EXPECT_EQ(actions->utf8(label_row).substr(0, 7), "Kiadás");
    const std::string printed = read_bytes(inst.installation().year / "kalkul.prn");
    EXPECT_NE(printed.find("Kiadás"_cp), std::string::npos);
    EXPECT_NE(printed.find("Kiadott     hlf  Adó Ft"_cp), std::string::npos);
  }
}

TEST_F(JobFormTest, CtrlTDeletesOnlyTheLastJobWhileItIsEmpty) {
  job("BF00001");
  job("BF00002", {{"CEFL1", number(0)}});
  // On the first job Ctrl+T does nothing; on the last one it asks.
  type({key::kUp, key::kCtrlT, key::kDown, key::kCtrlT, key::kLeft, key::kEnter, key::kEsc});
  FOZNBE(s);
  EXPECT_EQ(live_records(s, "divavo"), 1u);
  EXPECT_TRUE(stored("BF00001", "VSZKOD"));
  EXPECT_FALSE(stored("BF00002", "VSZKOD"));
}

}  // namespace
}  // namespace dz::reg
