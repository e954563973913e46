// Tables written by another xBase engine read back exactly as their csv
// listings say, in natural and in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "table_test_support.h"
#include "xbase/ntx_index.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

// Every separator ends one part, so n separators always give n+1 parts, empty ones included. An
// empty line gives one empty part, and a trailing separator gives a trailing empty part. For
// example, "3|*|ab" split on '|' gives {"3", "*", "ab"}.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = line.find(separator, at);
    // With no separator left, a length of npos makes substr take the rest of the line.
    parts.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return parts;
    at = end + 1;
  }
}

class FixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTable, ReadsBackAsItsListing) {
  const fs::path dir = fixture_dir();
  auto table = open_or_fail(dir / GetParam(), Access::kShared);
  ASSERT_TRUE(table);
  const int fields = static_cast<int>(table->structure().size());
  // The listing has no heading line: its line count must equal the record count.
  const std::vector<std::string> lines =
      split_lines(read_bytes(dir / (std::string(GetParam()) + ".csv")));
  ASSERT_EQ(lines.size(), table->record_count());
  std::size_t line = 0;
  // The cursor and the line counter advance together, so `line` always indexes the listing entry
  // of the current record.
  for (table->go_top(); !table->eof(); table->skip(), ++line) {
    const std::vector<std::string> expected = split(lines.at(line), '|');
    // Each listing line holds the record number, the deletion mark and then one column per field,
    // hence fields + 2 parts.
    ASSERT_EQ(static_cast<int>(expected.size()), fields + 2) << "line " << line + 1;
    EXPECT_EQ(std::to_string(table->recno()), expected[0]);
    // A deleted record is listed with "*", a live one with a single space.
    EXPECT_EQ(table->deleted() ? "*" : " ", expected[1]) << "record " << table->recno();
    for (int i = 0; i < fields; ++i)
      EXPECT_EQ(csv_field(*table, i), expected[i + 2])
          << "record " << table->recno() << " field " << table->field(i).name;
  }
  // This catches a walk that reaches eof before every listing line has been matched.
  EXPECT_EQ(line, lines.size());
}

INSTANTIATE_TEST_SUITE_P(AllTables, FixtureTable,
                         ::testing::Values("cefre", "adoelsz", "vevo", "tetel", "szamla",
                                           "divavo"));

struct OrderCase {
  const char* table;
  const char* index;
};

class FixtureOrder : public ::testing::TestWithParam<OrderCase> {};

// Walks the table through the index both ways; the record numbers must come
// in the order the other engine listed. (vevo2's key needs the collation
// function of the data layer and is left to the index's own tests.)
TEST_P(FixtureOrder, FollowsTheIndex) {
  const fs::path dir = fixture_dir();
  auto table = open_or_fail(dir / GetParam().table, Access::kShared);
  ASSERT_TRUE(table);
  table->open_index(dir / (std::string(GetParam().index) + ".ntx"));
  std::ifstream order(dir /
                      (std::string(GetParam().table) + ".order." + GetParam().index + ".txt"));
  std::string line;
  // The first line of the order file is read and thrown away. Each later non-blank line holds one
  // record number.
  std::getline(order, line);
  std::vector<std::uint32_t> expected;
  while (std::getline(order, line))
    if (!line.empty()) expected.push_back(static_cast<std::uint32_t>(std::stoul(line)));

  std::vector<std::uint32_t> forward, backward;
  for (table->go_top(); !table->eof(); table->skip()) forward.push_back(table->recno());
  // Inserting at the front turns the backward walk into forward order, so the two vectors are
  // equal only when both directions visit the same records.
  for (table->go_bottom(); !table->bof(); table->skip(-1))
    backward.insert(backward.begin(), table->recno());
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, FixtureOrder,
    ::testing::Values(OrderCase{"cefre", "cef"}, OrderCase{"adoelsz", "ado1"},
                      OrderCase{"adoelsz", "amer"}, OrderCase{"vevo", "vevo"},
                      OrderCase{"tetel", "tetel"}, OrderCase{"szamla", "szamla"},
                      OrderCase{"divavo", "bfozav"}, OrderCase{"divavo", "bfozbf"},
                      OrderCase{"divavo", "bfozsz"}),
    [](const auto& info) { return std::string(info.param.table) + "_" + info.param.index; });

}  // namespace
}  // namespace dz::xbase
