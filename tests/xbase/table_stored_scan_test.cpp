// The look at the stored records that spares a walk through a table: deleted
// flags and field bytes found wherever they fall among the blocks read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_test_support.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

const Structure kRows = {{"NAME", FieldType::kCharacter, 4}, {"NOTE", FieldType::kMemo, 10}};
constexpr std::uint32_t kBlock = 4;
constexpr std::uint32_t kRecords = 10;  // two whole blocks and a short third

class StoredScanTest : public ::testing::Test {
 protected:
  // kRecords records named r1, r2 ...; the listed ones deleted.
  std::unique_ptr<Table> rows(const std::vector<std::uint32_t>& deleted) {
    Table::create(dir / "rows", kRows);
    auto t = open_or_fail(dir / "rows");
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
      t->append_blank();
      t->put("NAME", Value("r" + std::to_string(r)));
    }
    for (std::uint32_t r : deleted) {
      t->go_to(r);
      t->mark_deleted();
    }
    t->commit();
    return t;
  }
  TempDir dir;
};

TEST_F(StoredScanTest, FindsTheFirstDeletedRecordWhereverItFalls) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> deleted;
    std::uint32_t first;
  };
  const Case cases[] = {
      {"none", {}, 0},
      {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {"first record", {1}, 1},
      {"last of the first block", {kBlock}, kBlock},
      {"first of the second block", {kBlock + 1}, kBlock + 1},
      {"last of the second and first of the third", {2 * kBlock, 2 * kBlock + 1}, 2 * kBlock},
      {"last record, in the short block", {kRecords}, kRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = rows(c.deleted);
    const auto is_deleted = [](std::string_view record) { return record[0] == '*'; };
    EXPECT_EQ(t->find_stored(is_deleted, kBlock), c.first);
    EXPECT_EQ(t->find_stored(is_deleted), c.first);  // the whole table in one block
    EXPECT_EQ(t->any_deleted(), c.first != 0);
    t.reset();
    std::filesystem::remove_all(dir / "rows.dbf");
    std::filesystem::remove_all(dir / "rows.dbt");
  }
}

TEST_F(StoredScanTest, SeesTheBufferAndFieldsButLeavesThePointer) {
  auto t = rows({});
  const std::size_t name = t->field_offset(t->field_index("NAME"));
  const auto named = [name](std::string_view wanted) {
    return [name, wanted](std::string_view record) { return record.substr(name, 4) == wanted; };
  };
  EXPECT_EQ(t->find_stored(named("r7  "), kBlock), 7u);
  EXPECT_EQ(t->find_stored(named("r11 "), kBlock), 0u);

  // A change still in the record buffer is written before the look.
  t->go_to(6);
  t->mark_deleted();
  EXPECT_TRUE(t->any_deleted());
  // A memo written to a record shows in its stored pointer.
  const std::size_t note = t->field_offset(t->field_index("NOTE"));
  t->go_to(9);
  t->set_memo(t->field_index("NOTE"), "kept");
  EXPECT_EQ(t->find_stored(
                [note](std::string_view record) { return !trim(record.substr(note, 10)).empty(); }),
            9u);
  EXPECT_EQ(t->recno(), 9u);
  EXPECT_EQ(std::get<std::string>(t->get("NAME")), "r9  ");
}

TEST_F(StoredScanTest, AnEmptyTableHasNothingToFind) {
  Table::create(dir / "empty", kRows);
  auto t = open_or_fail(dir / "empty");
  EXPECT_EQ(t->find_stored([](std::string_view) { return true; }, kBlock), 0u);
  EXPECT_FALSE(t->any_deleted());
}

}  // namespace
}  // namespace dz::xbase
