// The tax payments browse (BONGESZ of "adoelsz") on a real installation
// started by the program's start-up, whose processing date is 2024.03.15.
#include "excise/tax_payments_browse.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp852.h"
#include "session/year_tables.h"
#include "support/installed_session.h"
#include "support/table_rows.h"

namespace dz::excise {
namespace {

namespace key = term::key;

Date day(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

// Rows 9 on: the data rows under the heading (row 7) and its rule (row 8).
constexpr int kFirstRow = 9;
// The columns' screen positions: date, amount, note.
constexpr int kDateCol = 2;
constexpr int kAmountCol = 15;
constexpr int kNoteCol = 26;

struct TaxPaymentsBrowse : ::testing::Test {
  testing::InstalledSession inst;
  session::Session& s = inst.session();

  void SetUp() override {
    // Spirit tax unsettled on 2024.03.15: only the first job's 10 000 (the
    // second is certified later, the third is returned).
    append("divavo", {{"AVBIZSZAM", std::string("BF00001")},
                      {"SZARMDAT", day(2024, 2, 1)},
                      {"SZESZADO", Decimal(10000)}});
    append("divavo", {{"AVBIZSZAM", std::string("BF00002")},
                      {"SZARMDAT", day(2024, 4, 1)},
                      {"SZESZADO", Decimal(5000)}});
    append("divavo", {{"AVBIZSZAM", std::string("BF00003")},
                      {"SZARMDAT", day(2024, 2, 10)},
                      {"SZARVDAT", day(2024, 2, 20)},
                      {"SZESZADO", Decimal(7000)}});
    // Beside the opening row of 1 January: a payment before the processing
    // date and one after it.
    append("adoelsz", {{"ADODATUM", day(2024, 2, 5)},
                       {"ADO", Decimal(3000)},
                       {"SZOVEG", std::string("befizetes")}});
    append("adoelsz", {{"ADODATUM", day(2024, 5, 1)}, {"ADO", Decimal(2000)}});
  }

  // A row written through the session's open table.
  void append(std::string_view table, const testing::Row& row) {
    xbase::Table& t = *session::year_table(s.data, table);
    t.append_blank();
    for (const auto& [name, value] : row) t.put(name, value);
    t.commit();
    t.go_top();
  }
  xbase::Table& payments() { return *session::year_table(s.data, "adoelsz"); }
  // The payment of the day (the first of that date).
  Decimal paid_on(Date date) {
    xbase::Table& t = payments();
    for (t.go_top(); !t.eof(); t.skip())
      if (std::get<Date>(t.get("ADODATUM")) == date) return std::get<Decimal>(t.get("ADO"));
    ADD_FAILURE() << "no payment on " << date.to_string();
    return {};
  }
  void browse() {
    s.set_context("adoelsz");
    EXPECT_NO_THROW(s.registry.entry_points.call("BONGESZ", s));
  }
  testing::RecordingTerminal::Shown shown() { return inst.last_screen(); }
  std::string tax_due() { return shown().text(s.screen().MXS, 15, 8); }
};

TEST_F(TaxPaymentsBrowse, ShowsThePaymentsInDateOrderAndTheTaxDue) {
  inst.type({key::kEsc});
  browse();
  const ui::KitState& v = s.screen();
  EXPECT_EQ(shown().text(6, 1, 1), "┌"_cp);
  EXPECT_EQ(shown().text(6, 62, 4), "   3");
  EXPECT_EQ(shown().text(7, kDateCol, 63),
            "Dátum           Adó     Megjegyzés             Mérő    Óraállás"_cp);
  EXPECT_EQ(shown().text(kFirstRow, kDateCol, 10), "2024.01.01");
  EXPECT_EQ(shown().text(kFirstRow + 1, kDateCol, 21), "2024.02.05 │     3000"_cp);
  EXPECT_EQ(shown().text(kFirstRow + 2, kDateCol, 10), "2024.05.01");
  EXPECT_EQ(shown().text(v.MXS, 1, 14), "Fizetendő adó:"_cp);
  // 10 000 less the payments of 3 000 and 2 000, the later one included.
  EXPECT_EQ(tax_due(), "    5000");
}

TEST_F(TaxPaymentsBrowse, DownPastTheLastRowInTheDateColumnAddsARowAndOpensItsDate) {
  // "Igen" by its letter; Esc in the date input keeps the date it got.
  inst.type({key::kDown, key::kDown, key::kDown, key::of('I'), key::kEsc, key::kEsc});
  browse();
  EXPECT_TRUE(inst.showed("Új rekord:"_cp));
  ASSERT_EQ(payments().record_count(), 4u);
  EXPECT_EQ(paid_on(day(2024, 3, 15)), Decimal(0));
  // The new row comes third in date order; its date was open for editing.
  const term::Attr input = term::parse_attr("n/w");
  bool opened = false;
  for (const auto& screen : inst.terminal().waited())
    opened = opened || (screen.text(kFirstRow + 2, kDateCol, 10) == "2024.03.15" &&
                        screen.attr(kFirstRow + 2, kDateCol) == input);
  EXPECT_TRUE(opened);
  EXPECT_EQ(shown().text(6, 62, 4), "   4");
}

TEST_F(TaxPaymentsBrowse, NoIsPreselectedAndAddsNothing) {
  inst.type({key::kDown, key::kDown, key::kDown, key::kEnter, key::kEsc});
  browse();
  EXPECT_TRUE(inst.showed("Új rekord:"_cp));
  EXPECT_EQ(payments().record_count(), 3u);
}

TEST_F(TaxPaymentsBrowse, DownPastTheLastRowInAnotherColumnAsksNothing) {
  inst.type({key::kRight, key::kDown, key::kDown, key::kDown, key::kEsc});
  browse();
  EXPECT_FALSE(inst.showed("Új rekord:"_cp));
  EXPECT_EQ(payments().record_count(), 3u);
}

TEST_F(TaxPaymentsBrowse, ADigitOnTheAmountStartsItsEditAndTheTaxDueFollows) {
  inst.type({key::kDown, key::kRight});
  inst.type("4500");
  inst.type({key::kEnter, key::kEsc});
  browse();
  EXPECT_EQ(paid_on(day(2024, 2, 5)), Decimal(4500));
  EXPECT_EQ(tax_due(), "    3500");
  // The cursor went on to the note.
  EXPECT_EQ(shown().attr(kFirstRow + 1, kNoteCol), s.screen().SZINDBE2.set.enhanced());
  EXPECT_EQ(shown().attr(kFirstRow + 1, kAmountCol), s.screen().SZINDBE2.set.standard());
}

TEST_F(TaxPaymentsBrowse, EscInsideTheInputKeepsTheOldValue) {
  inst.type({key::kDown, key::kRight, key::of('9'), key::kEsc, key::kEsc});
  browse();
  EXPECT_EQ(paid_on(day(2024, 2, 5)), Decimal(3000));
  EXPECT_EQ(tax_due(), "    5000");
  EXPECT_EQ(shown().attr(kFirstRow + 1, kNoteCol), s.screen().SZINDBE2.set.enhanced());
}

TEST_F(TaxPaymentsBrowse, TheRowCountPast99ShowsItsDigits) {
  xbase::Table& t = payments();
  for (int i = 0; i < 120; ++i) {
    t.append_blank();
    t.put("ADODATUM", xbase::Value(day(2024, 1, 2)));
  }
  t.commit();
  t.go_top();
  inst.type({key::kEsc});
  browse();
  EXPECT_EQ(shown().text(6, 62, 4), " 123");
}

}  // namespace
}  // namespace dz::excise
