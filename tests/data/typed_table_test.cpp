/*
 * Exercises TypedTable, which reads and writes the fields of a table's current record through
 * per-table field handles and reaches the wrapped table's own calls such as go_top and commit
 * through the arrow operator. Before each test the fixture writes one divavo record into a
 * temporary directory. The first test reads that record through the handles, puts new values and
 * commits, then checks the raw table. The second test opens a table with another layout. The third
 * opens divavo in its session work area and checks that area_table returns that area's table.
 */
#include "data/typed_table.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "data_fixture.h"

namespace dz::data {
namespace {

using namespace testing;
using xbase::FieldType;

class TypedTableTest : public ::testing::Test {
 protected:
  // One record with FHLF1 left unset, so it must read back as a default Decimal.
  void SetUp() override {
    make_table(dir / "divavo.dbf", table_spec("divavo").structure,
               {{{"AVBIZSZAM", std::string("BF00001")},
                 {"VSZKOD", std::string("K0001")},
                 {"SZARVDAT", day(2023, 11, 3)},
                 {"FHLF2", *Decimal::parse("12.5")},
                 {"MEGJEGYZ", std::string("első főzés"_cp)}}});
  }

  TempDir dir;
};

TEST_F(TypedTableTest, ReadsAndWritesTheCurrentRecord) {
  auto table = open_table(dir.path() / "divavo.dbf");
  TypedTable<divavo> reg(*table);
  reg->go_top();
  // Character fields read back padded with blanks to the field's width: seven characters plus five
  // blanks.
  EXPECT_EQ(reg[divavo::AVBIZSZAM], "BF00001     ");
  EXPECT_EQ(reg[divavo::SZARVDAT], day(2023, 11, 3));
  EXPECT_EQ(reg[divavo::FHLF2], *Decimal::parse("12.5"));
  EXPECT_EQ(reg[divavo::FHLF1], Decimal());
  EXPECT_EQ(reg[divavo::MEGJEGYZ], "első főzés"_cp);

  // The puts go into the current record, and the raw table is checked only after commit.
  reg.put(divavo::SZARVDAT, day(2023, 12, 1));
  reg.put(divavo::KI_HLF2, *Decimal::parse("3.4"));
  reg.put(divavo::VSZKOD, "K0002");
  reg->commit();
  EXPECT_EQ(table->get("SZARVDAT"), xbase::Value(day(2023, 12, 1)));
  EXPECT_EQ(table->get("KI_HLF2"), xbase::Value(*Decimal::parse("3.4")));
  // The raw text keeps its padding: "K0002" plus three blanks fills the field's eight characters.
  EXPECT_EQ(text(*table, "VSZKOD"), "K0002   ");
}

// A customer table brought from another system: fields in another order,
// some missing, one of another type. Handles find theirs by name; the
// others count as absent.
TEST_F(TypedTableTest, FieldsFoundByNameInAnotherLayout) {
  // MODDAT is declared as Character here, so its handle counts as absent. HELYSEG is not in this
  // table at all.
  make_table(dir / "vevo.dbf",
             {{"VSZNEV", FieldType::kCharacter, 30},
              {"MODDAT", FieldType::kCharacter, 8},
              {"VSZKOD", FieldType::kCharacter, 8}},
             {{{"VSZNEV", std::string("Kiss Ilona")}, {"VSZKOD", std::string("K0007")}}});
  auto table = open_table(dir.path() / "vevo.dbf");
  TypedTable<vevo> customers(*table);
  customers->go_top();
  EXPECT_TRUE(customers.has(vevo::VSZKOD));
  EXPECT_EQ(customers[vevo::VSZKOD], "K0007   ");
  EXPECT_EQ(customers[vevo::VSZNEV].substr(0, 10), "Kiss Ilona");
  EXPECT_FALSE(customers.has(vevo::MODDAT));
  EXPECT_FALSE(customers.has(vevo::HELYSEG));
  // Both the exception type and its text matter: the message must name the table and the field.
  try {
    customers[vevo::MODDAT];
    ADD_FAILURE() << "read a field of another type";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("vevo"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("MODDAT"), std::string::npos) << e.what();
  }
  EXPECT_THROW(customers.put(vevo::HELYSEG, "Tokaj"), std::out_of_range);
}

TEST_F(TypedTableTest, SessionTableInItsArea) {
  TestSession t(dir.path());
  DataSession& s = t.session;
  s.areas.select(divavo::kArea);
  ASSERT_TRUE(NETUSE(s, dir.path() / "divavo", "divavo", false, 1));
  // The buffer comparison below relies on these two calls having run after the table was opened.
  PUBI(s);
  BEOLV(s);

  const TypedTable<divavo> reg = area_table<divavo>(s);
  // The table the handle wraps must be the very object the session holds in area 5, not a second
  // copy.
  EXPECT_EQ(&reg.table(), s.areas.table(5));
  EXPECT_EQ(reg[divavo::SZARVDAT], day(2023, 11, 3));
  EXPECT_EQ(s.buffer[divavo::SZARVDAT], reg[divavo::SZARVDAT]);
  // The current area holds divavo, so asking for it as vevo throws.
  EXPECT_THROW(area_table<vevo>(s), std::logic_error);
}

}  // namespace
}  // namespace dz::data
