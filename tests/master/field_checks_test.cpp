// The field checks: tax numbers, keys stored twice, names shared, the
// protected customer code, and a missing code added from inside a form.
#include "master/field_checks.h"

#include "core/cp852.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "master/record_form.h"
#include "master/tax_id.h"
#include "support/scenario.h"

namespace dz::master {
namespace {

using namespace dz::testing;

TEST(TaxId, CheckDigitAndLeadingEight) {
  const struct {
    std::string_view number;
    bool correct;
  } cases[] = {
      {kGoodTaxId, true},    {"8123456787", false},  // wrong check digit
      {"7123456786", false},                         // not a private person's
      {"8000000019", false},                         // weighted sum leaves 10: never valid
      {"8000000008", true},  {"", false},           {"0000000000", false}, {"81234567a6", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tax_id_correct(c.number), c.correct) << c.number;
}

class FieldChecksTest : public ScenarioTest {
 protected:
  // The customer `code` loaded for modification, as the search leaves it.
  void modify_customer(std::string_view code) {
    use("vevo");
    ASSERT_TRUE(data::current_table(s.data).seek(pad_right(code, 8)));
    data::BEOLV(s.data);
  }
  void start_adding() {
    use("vevo");
    data::current_table(s.data).go_bottom();
    s.menu.FELVITEL = true;
    data::INI(s.data);
  }
  void set(std::string_view variable, std::string_view value) {
    s.buffer().set(variable, xbase::Value(std::string(value)));
  }
};

TEST_F(FieldChecksTest, TaxNumberIsWarnedAboutButKeptAndRefusedTwiceOnlyWhenAdding) {
  modify_customer("1001");
  set("XADOSZAM", "7123456786");
  EXPECT_TRUE(ADOAZELL(s));
  EXPECT_EQ(message_row(), "Hibás adóazonosító jel!"_cp);

  // Modifying never compares with the others; adding refuses the number of
  // the last customer, and an empty one as soon as one stored is empty.
  const std::string last = *field_where(s, "vevo", "VSZKOD", "1010", "ADOSZAM");
  const std::string someone = *field_where(s, "vevo", "VSZKOD", "1002", "ADOSZAM");
  set("XADOSZAM", someone);
  EXPECT_TRUE(ADOAZELL(s));
  start_adding();
  type({key::kEnter, key::kEnter});
  set("XADOSZAM", someone);
  EXPECT_FALSE(ADOAZELL(s));
  set("XADOSZAM", pad_right(last, 10));
  EXPECT_FALSE(ADOAZELL(s));
  EXPECT_TRUE(showed("Már tárolt adóazonosító!"_cp));
  set("XADOSZAM", kGoodTaxId);
  EXPECT_TRUE(ADOAZELL(s));
}

TEST_F(FieldChecksTest, ACodeStoredTwiceIsRefusedOnAddAndOnAnotherCustomersModify) {
  start_adding();
  EXPECT_FALSE(IDXJO(s, "1001    "));
  EXPECT_EQ(message_row(), "Ez már volt. Nem lehet újra felvinni!"_cp);
  EXPECT_TRUE(IDXJO(s, "4711    "));
  type({key::kEnter});  // the message's key
  EXPECT_FALSE(IDXJO(s, "        "));
  EXPECT_TRUE(showed("Üres a mező!"_cp));
  s.menu.FELVITEL = false;

  modify_customer("1002");
  const std::uint32_t edited = data::current_table(s.data).recno();
  EXPECT_FALSE(IDXJO(s, "1001    "));
  EXPECT_TRUE(IDXJO(s, "1002    "));
  EXPECT_EQ(data::current_table(s.data).recno(), edited);
}

TEST_F(FieldChecksTest, ASharedNameIsOnlyWarnedAboutAndAnEmptyOneRefused) {
  start_adding();
  set("XVSZNEV", "  nagy istván"_cp);
  EXPECT_TRUE(name_check(s));
  EXPECT_NE(message_row().find("1001"), std::string::npos);
  set("XVSZNEV", "   ");
  type({key::kEnter});  // the message's key
  EXPECT_FALSE(name_check(s));
  EXPECT_TRUE(showed("Üres a mező!"_cp));
  // The customer's own name is no warning when it is modified.
  s.menu.FELVITEL = false;
  modify_customer("1001");
  clear_message_row(s);
  EXPECT_TRUE(name_check(s));
  EXPECT_EQ(message_row(), "");
}

TEST(ProtectedCode, RightCodeTwoGetsTheStoredCodeBackAndRightCodeOneMayChangeIt) {
  for (const std::string right : {"2", "1"}) {
    dz::testing::InstalledSession::Options options;
    options.right_code = right;
    dz::testing::InstalledSession inst(options);
    session::Session& s = inst.session();
    s.set_context("vevo");
    ASSERT_TRUE(data::current_table(s.data).seek("1003"));
    data::BEOLV(s.data);
    s.buffer().set("XVSZKOD", xbase::Value(std::string("9003    ")));
    if (right == "2") inst.type({term::key::kEnter});  // the pop-up
    EXPECT_TRUE(MARAD(s, "XVSZKOD", '1'));
    EXPECT_EQ(s.buffer().text("XVSZKOD"), right == "2" ? "1003    " : "9003    ");
    EXPECT_EQ(inst.showed("Már nem módosítható ez a mezö!"_cp), right == "2");
  }
}

TEST_F(FieldChecksTest, AMissingCustomerCodeIsAddedFromTheFormAndThenFound) {
  use("divavo");
  data::INI(s.data);
  set("XVSZKOD", "5005    ");
  // "Igen" to the offer; the add form opens with the code filled in: the
  // code, the household, a name, a tax number, and PgDn over the rest; "Jó:"
  // Igen; then back from the add.
  type({key::kLeft, key::kEnter});
  type({key::kEnter, key::kEnter});
  type("Uj Ugyfel");
  type({key::kEnter});
  type(kGoodTaxId);
  type({key::kPgDn, key::kEnter, key::kRight, key::kEnter});
  EXPECT_FALSE(VANE(s, "vevo", "XVSZKOD", 3, 20));
  EXPECT_EQ(s.menu.AKTALL, "divavo");
  EXPECT_EQ(s.buffer().text("XVSZKOD"), "5005    ");
  EXPECT_EQ(field_where(s, "vevo", "VSZKOD", "5005", "VSZNEV"), "Uj Ugyfel");

  EXPECT_TRUE(VANE(s, "vevo", "XVSZKOD", 3, 20));
  s.kit.console().refresh();
  EXPECT_EQ(inst.terminal().row_text(3).substr(20, 9), "Uj Ugyfel");
  EXPECT_EQ(s.menu.AKTALL, "divavo");
}

TEST_F(FieldChecksTest, AnEmptyCodeIsRefusedWithoutAnOffer) {
  use("szamla");
  data::INI(s.data);
  set("XVSZKOD", "        ");
  type({key::kEnter});
  EXPECT_FALSE(VANE(s, "vevo"));
  EXPECT_TRUE(showed("Üres a mező!"_cp));
  EXPECT_EQ(s.menu.AKTALL, "szamla");
}

}  // namespace
}  // namespace dz::master
