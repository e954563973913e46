// The record forms: labels and fields where the user expects them on both
// screen sizes, search mode letting everything through, the constants' year,
// and PgDn passing through the checks instead of jumping over them.
#include "master/record_form.h"

#include "core/cp852.h"
#include "data/record_ops.h"
#include "master/field_checks.h"
#include "support/scenario.h"
#include "ui/form.h"

namespace dz::master {
namespace {

using namespace dz::testing;

class RecordFormTest : public ScenarioTest {};

TEST(RecordFormScreens, CustomerFormKeepsItsPlacesOnTheLargeScreenInsideAWholeFrame) {
  for (const bool large : {false, true}) {
    dz::testing::InstalledSession::Options options;
    options.large_screen = large;
    dz::testing::InstalledSession inst(options);
    session::Session& s = inst.session();
    s.set_context("vevo");
    data::INI(s.data);
    s.buffer().set("XVSZKOD", xbase::Value(std::string("K-1     ")));
    KEP(s);
    ui::Form form(s.kit);
    GETP(s, form);
    const term::Screen& screen = s.kit.screen();
    const int last_row = large ? 28 : 23, last_col = large ? 95 : 79;
    auto text = [&](int row, int col, std::size_t len) {
      std::string t;
      for (std::size_t i = 0; i < len; ++i) t += screen.cell(row, col + static_cast<int>(i)).ch;
      return t;
    };
    SCOPED_TRACE(large ? "large" : "standard");
    EXPECT_EQ(text(0, 0, 11), " Bérfőzető "_cp);
    EXPECT_EQ(text(1, 0, 1), "┌"_cp);
    EXPECT_EQ(text(last_row, last_col, 1), "┘"_cp);
    EXPECT_EQ(text(2, 3, 4), "Kód:"_cp);
    EXPECT_EQ(text(2, 8, 8), "K-1     ");
    EXPECT_EQ(text(4, 53, 13), "adóazonosító:"_cp);
    EXPECT_EQ(text(13, 3, 12), "2024. évben "_cp);
    EXPECT_EQ(text(16, 3, 5), "  0,0");  // the first elsewhere line, "@E 999.9"
  }
}

TEST_F(RecordFormTest, SearchModeAcceptsAnythingInEveryForm) {
  for (const std::string_view table : {"vevo", "cefre", "cikk", "konst"}) {
    SCOPED_TRACE(std::string(table));
    use(table);
    data::INI(s.data);
    s.menu.KERES = true;
    KEP(s);
    ui::Form form(s.kit);
    GETP(s, form);
    // Every field left empty (or, for the constants' year, wrong): PgDn runs
    // each check and none keeps the cursor.
    type("1999");
    type({key::kPgDn});
    form.read();
    s.menu.KERES = false;
  }
}

TEST_F(RecordFormTest, ConstantsRefuseAnyYearButTheBusinessYearSilently) {
  use("konst");
  data::INI(s.data);
  KEP(s);
  ui::Form form(s.kit);
  GETP(s, form);
  const std::size_t messages = inst.terminal().messages.size();
  type("2016");
  type({key::kEnter, key::kHome});
  type("2023");
  type({key::kEnter, key::kHome});
  type("2024");
  type({key::kEnter});
  // The year taken, the cursor waits in the next field.
  EXPECT_THROW(form.read(), term::NoMoreKeys);
  EXPECT_EQ(s.buffer().text("XKONSEV"), "2024");
  // Had a year gone through, the next ones would have landed in the next field.
  EXPECT_EQ(inst.terminal().messages.size(), messages);
}

TEST_F(RecordFormTest, PgDnOnTheFirstCustomerFieldStillRunsEveryCheck) {
  use("vevo");
  s.menu.FELVITEL = true;
  data::INI(s.data);
  KEP(s);
  ui::Form form(s.kit);
  GETP(s, form);
  // The empty code is refused where PgDn starts; a stored code is refused
  // with its message; then the pass stops at the empty name and at the empty
  // tax number that one demo customer (a business) has stored already.
  type({key::kPgDn});
  type("1001");
  type({key::kPgDn, key::kHome});
  type("7001");
  type({key::kPgDn});
  type("Próba Pál");
  type({key::kPgDn, key::kEnter});  // the pop-up about the stored number
  type(kGoodTaxId);
  type({key::kPgDn});
  form.read();
  s.menu.FELVITEL = false;
  EXPECT_TRUE(showed("Ez már volt. Nem lehet újra felvinni!"_cp));
  EXPECT_TRUE(showed("Már tárolt adóazonosító!"_cp));
  EXPECT_EQ(s.buffer().text("XVSZKOD"), "7001    ");
  EXPECT_EQ(s.buffer().text("XADOSZAM"), kGoodTaxId);
}

}  // namespace
}  // namespace dz::master
