// The record forms: labels and fields where the user expects them on both
// screen sizes, search mode letting everything through, every refusal saying
// why, and PgDn passing through the checks instead of jumping over them.
#include "master/record_form.h"

#include <functional>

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

TEST_F(RecordFormTest, ConstantsRefuseAnyYearButTheBusinessYearSayingWhich) {
  use("konst");
  data::INI(s.data);
  KEP(s);
  ui::Form form(s.kit);
  GETP(s, form);
  type("2016");
  type({key::kEnter, key::kEnter, key::kHome});  // refused, its message
  type("2023");
  type({key::kEnter, key::kEnter, key::kHome});
  type("2024");
  type({key::kEnter});
  // The year taken, the cursor waits in the next field.
  EXPECT_THROW(form.read(), term::NoMoreKeys);
  EXPECT_EQ(s.buffer().text("XKONSEV"), "2024");
  EXPECT_TRUE(showed("Az év csak 2024 lehet!"_cp));
}

// A value a master form refuses keeps the cursor, and the message row says
// why: the field reached through the ones before it, the value typed, Enter.
TEST_F(RecordFormTest, EveryRefusalOfAMasterFormSaysWhy) {
  const auto enters = [this](int n) {
    for (int i = 0; i < n; ++i) type({key::kEnter});
  };
  const auto values = [this](std::initializer_list<std::string_view> typed) {
    for (const std::string_view value : typed) {
      type(value);
      type({key::kEnter});
    }
  };
  const struct {
    std::string_view table;
    std::function<void()> reach;  // the keys up to the refused value's Enter
    std::string_view message;     // UTF-8
  } cases[] = {
      {"vevo", [&] { enters(1); }, "Üres a mező!"},
      {"vevo",
       [&] {
         values({"K1", "", ""});
       },
       "Üres a mező!"},  // the name
      {"vevo",
       [&] {
         values({"K1", "", "Próba Pál", kGoodTaxId});
         enters(11);
         values({"X"});
       },
       "Fizetési mód: P készpénz, A átutalás, V bankkártya"},
      {"cefre", [&] { enters(1); }, "Üres a mező!"},
      {"cikk",
       [&] {
         enters(5);
         values({"XX"});
       },
       "Nincs ilyen ÁFA kulcs!"},
      {"cikk",
       [&] {
         enters(5);
         values({"27", "", "N"});
       },
       "Üres (nem) vagy I (igen) lehet!"},
      {"konst",
       [&] {
         values({"2024", ""});
       },
       "Üres a mező!"},
      {"konst",
       [&] {
         values({"2024", "BF00001", "BF00099", "4"});
       },
       "A példányszám 1, 2 vagy 3 lehet!"},
      {"konst",
       [&] {
         values({"2024", "BF00001", "BF00099", "1", "SZ000001", "SZ000099", "1", "A00001", "A00099",
                 "2", "", "0"});
       },
       "Az általános szeszadó kell!"},
  };
  s.menu.FELVITEL = true;  // new records: a stored code is not there to protect
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    use(c.table);
    data::INI(s.data);
    KEP(s);
    ui::Form form(s.kit);
    GETP(s, form);
    inst.terminal().messages.clear();
    c.reach();
    // The message waits for its key, which the test does not give.
    EXPECT_THROW(form.read(), term::NoMoreKeys);
    EXPECT_TRUE(showed(utf8_to_cp852(c.message)));
  }
  s.menu.FELVITEL = false;
}

TEST_F(RecordFormTest, PgDnOnTheFirstCustomerFieldStillRunsEveryCheck) {
  use("vevo");
  s.menu.FELVITEL = true;
  data::INI(s.data);
  KEP(s);
  ui::Form form(s.kit);
  GETP(s, form);
  // The empty code is refused where PgDn starts, saying why; a stored code
  // is refused with its message; then the pass stops at the empty name and at
  // the empty tax number that one demo customer (a business) has stored
  // already.
  type({key::kPgDn, key::kEnter});
  type("1001");
  type({key::kPgDn, key::kHome});
  type("7001");
  type({key::kPgDn, key::kEnter});
  type("Próba Pál");
  type({key::kPgDn, key::kEnter});  // the pop-up about the stored number
  type(kGoodTaxId);
  type({key::kPgDn});
  form.read();
  s.menu.FELVITEL = false;
  EXPECT_TRUE(showed("Üres a mező!"_cp));
  EXPECT_TRUE(showed("Ez már volt. Nem lehet újra felvinni!"_cp));
  EXPECT_TRUE(showed("Már tárolt adóazonosító!"_cp));
  EXPECT_EQ(s.buffer().text("XVSZKOD"), "7001    ");
  EXPECT_EQ(s.buffer().text("XADOSZAM"), kGoodTaxId);
}

}  // namespace
}  // namespace dz::master
