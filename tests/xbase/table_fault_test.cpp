// Operations that change a table, failed at each of their writes, flushes,
// truncations, renames and removals in turn: once with the program going on
// after the error, once as if it had died at that step. Afterwards the table
// reads as before the operation or as after it, and every index either
// matches the table or is known to need rebuilding (missing, refused when
// opened, or failing its check); the error names a file of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "table_test_support.h"
#include "xbase/faulty_file_system.h"
#include "xbase/ntx_index.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

const Structure kPeople = {
    {"NAME", FieldType::kCharacter, 10},
    {"AMOUNT", FieldType::kNumeric, 8, 2},
    {"NOTE", FieldType::kMemo, 10},
};

struct IndexDef {
  const char* file;
  const char* expression;
};
const IndexDef kIndexes[] = {{"byname", "name"}, {"byamount", "STR(amount,8,2)+name"}};

// Six records, two with a memo long enough for two blocks, two deleted.
void make_people(const fs::path& dir) {
  Table::create(dir / "t", kPeople);
  auto t = open_or_fail(dir / "t");
  for (int i = 1; i <= 6; ++i) {
    t->append_blank();
    t->put("NAME", "P" + std::to_string(7 - i));
    t->put("AMOUNT", Decimal(i * 10));
    if (i % 3 == 0) t->set_memo(2, std::string(700, static_cast<char>('a' + i)));
    if (i % 2 == 0) t->mark_deleted();
  }
  for (const IndexDef& index : kIndexes) t->create_index(dir / index.file, index.expression);
}

std::unique_ptr<Table> open_with_indexes(const fs::path& dir, FileSystem& files) {
  auto opened = Table::open(dir / "t", Access::kExclusive, files);
  if (!opened.table) throw XbaseError(dir / "t.dbf", opened.message);
  for (const IndexDef& index : kIndexes) opened.table->open_index(dir / index.file);
  return std::move(opened.table);
}

struct Case {
  const char* name;
  std::function<void(const fs::path& dir, FileSystem& files)> run;
  // A state between before and after that the case's calls may leave when
  // one of them fails and the program goes on; empty when there is none.
  std::function<std::vector<std::string>(std::vector<std::string> after)> between = {};
};

const Case kCases[] = {
    {"append with a memo",
     [](const fs::path& dir, FileSystem& files) {
       auto t = open_with_indexes(dir, files);
       t->append_blank();
       t->put("NAME", std::string("NEW"));
       t->put("AMOUNT", Decimal(5));
       t->set_memo(2, std::string(900, 'n'));
       t->commit();
     },
     // The record appended, its memo refused.
     [](std::vector<std::string> after) {
       after.back().erase(after.back().rfind('|') + 1);
       return after;
     }},
    {"key change",
     [](const fs::path& dir, FileSystem& files) {
       auto t = open_with_indexes(dir, files);
       t->go_to(5);
       t->put("NAME", std::string("A1"));
       t->commit();
     }},
    {"delete",
     [](const fs::path& dir, FileSystem& files) {
       auto t = open_with_indexes(dir, files);
       t->go_to(3);
       t->mark_deleted();
       t->commit();
     }},
    {"pack", [](const fs::path& dir, FileSystem& files) { open_with_indexes(dir, files)->pack(); }},
    {"zap", [](const fs::path& dir, FileSystem& files) { open_with_indexes(dir, files)->zap(); }},
    {"restructure",
     [](const fs::path& dir, FileSystem& files) {
       Structure changed = kPeople;
       changed[0].width = 1;
       changed.push_back({"DONE", FieldType::kLogical, 1});
       Table::restructure(dir / "t", changed, files);
     }},
};

// The records as another program would read them (memo text included).
std::vector<std::string> records(const fs::path& dir) {
  auto t = open_or_fail(dir / "t");
  if (!t) return {"cannot be opened"};
  std::vector<std::string> lines = peer_lines(*t);
  // A restructured table reads with its new fields; compare the old ones.
  for (std::string& line : lines)
    for (int extra = static_cast<int>(t->structure().size()) - 3; extra > 0; --extra)
      line.erase(line.rfind('|'));
  return lines;
}

std::vector<std::string> sorted_entries(const NtxIndex& index) {
  std::vector<std::string> out;
  for (const IndexEntry& e : index.entries()) out.push_back(e.key + "#" + std::to_string(e.recno));
  std::sort(out.begin(), out.end());
  return out;
}

// Empty when the index matches the table or is sure to be rebuilt.
std::string index_fault(const fs::path& dir, const IndexDef& index) {
  const fs::path ntx = dir / (std::string(index.file) + ".ntx");
  if (!fs::exists(ntx)) return {};
  std::unique_ptr<NtxIndex> kept;
  try {
    kept = NtxIndex::open(ntx, false);
  } catch (const XbaseError&) {
    return {};
  }
  auto t = open_or_fail(dir / "t");
  // Entries beyond the table's records are faults its check reports.
  if (!kept->check(t->record_count()).empty()) return {};
  t->create_index(dir / "fresh", index.expression);
  if (sorted_entries(*kept) != sorted_entries(*t->index(1)))
    return std::string(index.file) + " looks sound but does not match the table";
  return {};
}

class TableFault : public ::testing::TestWithParam<Case> {};

TEST_P(TableFault, EveryStepFailedLeavesTheTableWholeAndNoStaleIndex) {
  const Case& c = GetParam();
  std::vector<std::string> before, after, between;
  std::uint64_t steps = 0;
  {
    TempDir dir;
    make_people(dir.path());
    before = records(dir.path());
    FaultyFileSystem counting;
    c.run(dir.path(), counting);
    steps = counting.steps();
    after = records(dir.path());
    if (c.between) between = c.between(after);
  }
  ASSERT_GT(steps, 0u);
  ASSERT_NE(before, after);
  for (const auto crash : {FaultyFileSystem::Crash::kNo, FaultyFileSystem::Crash::kYes}) {
    for (std::uint64_t n = 1; n <= steps; ++n) {
      SCOPED_TRACE(std::string(crash == FaultyFileSystem::Crash::kYes ? "dying" : "failing") +
                   " at step " + std::to_string(n));
      TempDir dir;
      make_people(dir.path());
      FaultyFileSystem files(n, crash);
      try {
        c.run(dir.path(), files);
        ADD_FAILURE() << "the failure of " << files.failed_file() << " went unreported";
      } catch (const XbaseError& e) {
        EXPECT_EQ(e.file().parent_path(), dir.path()) << e.what();
        EXPECT_NE(std::string(e.what()).find(e.file().filename().string()), std::string::npos);
      }
      const std::vector<std::string> now = records(dir.path());
      EXPECT_TRUE(now == before || now == after || (!between.empty() && now == between))
          << ::testing::PrintToString(now);
      for (const IndexDef& index : kIndexes) EXPECT_EQ(index_fault(dir.path(), index), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, TableFault, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
}  // namespace dz::xbase
