// Whole-record decoding agrees with reading the fields one by one.
#include <gtest/gtest.h>

#include "table_test_support.h"
#include "xbase/record_values.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

// Every field of the decoded record against Table::get of the same record.
void expect_same_as_get(const Table& t, const RecordValues& values) {
  // The decoded record must have one value per field of the table's structure, and its record
  // number and deleted flag must match the table's current record before any field is compared.
  ASSERT_EQ(values.size(), t.structure().size());
  EXPECT_EQ(values.recno(), t.recno());
  EXPECT_EQ(values.deleted(), t.deleted());
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    const Value value = t.get(i);
    SCOPED_TRACE(t.field(i).name + " of record " + std::to_string(t.recno()));
    // Each field is read through the accessor for its type and compared with the variant
    // alternative Table::get gives for it; memo fields come back as their text, like character
    // fields.
    switch (t.field(i).type) {
      case FieldType::kCharacter:
        EXPECT_EQ(values.text(i), std::get<std::string>(value));
        break;
      case FieldType::kNumeric:
        EXPECT_EQ(values.number(i), std::get<Decimal>(value));
        break;
      case FieldType::kDate:
        EXPECT_EQ(values.date(i), std::get<Date>(value));
        break;
      case FieldType::kLogical:
        EXPECT_EQ(values.logical(i), std::get<bool>(value));
        break;
      case FieldType::kMemo:
        EXPECT_EQ(values.memo(i), std::get<std::string>(value));
        break;
    }
  }
}

// One RecordValues goes through every fixture table in turn, so it also
// changes from one structure to another.
TEST(RecordValues, DecodesEveryFixtureRecordAsGetReadsIt) {
  TempDir dir;
  // Declared once, outside both loops, so decode refills the same object for every record of every
  // table, whose structures differ.
  RecordValues values;
  for (const char* name : {"divavo", "szamla", "tetel", "vevo", "cefre", "adoelsz"}) {
    SCOPED_TRACE(name);
    copy_fixture(dir.path(), std::string(name) + ".dbf");
    // The .dbt is copied only for tables that have one among the fixtures.
    if (std::filesystem::exists(fixture_dir() / (std::string(name) + ".dbt")))
      copy_fixture(dir.path(), std::string(name) + ".dbt");
    auto t = open_or_fail(dir / (std::string(name) + ".dbf"));
    ASSERT_TRUE(t);
    // Every record from the top to eof is decoded and then checked against get on the same current
    // record.
    for (t->go_top(); !t->eof(); t->skip()) {
      t->decode(values);
      expect_same_as_get(*t, values);
    }
  }
}

TEST(RecordValues, RefusesAFieldReadAsAnotherType) {
  TempDir dir;
  Table::create(dir / "t", {{"NAME", FieldType::kCharacter, 4}, {"N", FieldType::kNumeric, 5, 1}});
  auto t = open_or_fail(dir / "t");
  t->append_blank();
  t->put("NAME", std::string("abc"));
  t->put("N", *Decimal::parse("-2.5"));
  RecordValues values;
  t->decode(values);
  // Character values keep their padding: "abc" in a four-wide field reads back as "abc ".
  EXPECT_EQ(values.text(0), "abc ");
  EXPECT_EQ(values.number(1), *Decimal::parse("-2.5"));
  // A field read through another type's accessor throws invalid_argument; index 2 is past the last
  // of the two fields and throws out_of_range.
  EXPECT_THROW(values.number(0), std::invalid_argument);
  EXPECT_THROW(values.date(1), std::invalid_argument);
  EXPECT_THROW(values.text(2), std::out_of_range);
}

}  // namespace
}  // namespace dz::xbase
