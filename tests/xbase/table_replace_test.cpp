// Operations that put a new file in the place of one the table has open
// (pack, reindex, zap's index rebuild, restructure), on a file system that
// will not replace an open file, as Windows will not: the table lets go of
// its own file for the rename and opens the new one, and another program
// that holds the file makes the operation fail with a clear message and
// leaves the table as it was and usable.
#include <gtest/gtest.h>

#include <functional>

#include "open_names_file_system.h"
#include "table_test_support.h"
#include "xbase/ntx_index.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

const Structure kPeople = {
    {"NAME", FieldType::kCharacter, 10},
    {"NOTE", FieldType::kMemo, 10},
};

class Replace : public ::testing::Test {
 protected:
  // In `at`: five records, the 2nd and 4th deleted, each with a memo; an
  // index on the name, open.
  void make(const fs::path& at) {
    here = at;
    fs::create_directories(here);
    Table::create(here / "t", kPeople, files);
    table = open_or_fail(here / "t", files);
    for (const char* name : {"e", "d", "c", "b", "a"}) {
      table->append_blank();
      table->put("NAME", std::string(name));
      table->set_memo(1, std::string("memo of ") + name);
    }
    table->go_to(2);
    table->mark_deleted();
    table->go_to(4);
    table->mark_deleted();
    table->create_index(here / "byname", "name");
  }

  std::unique_ptr<Table> open_or_fail(const fs::path& p, FileSystem& on) {
    auto r = Table::open(p, Access::kExclusive, on);
    EXPECT_EQ(r.status, OpenStatus::kOk) << r.message;
    return std::move(r.table);
  }

  // Names and memos in index order, deleted records marked.
  std::vector<std::string> rows(Table& t) {
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip())
      out.push_back(std::string(t.deleted() ? "*" : "") +
                    std::string(trim_right(std::get<std::string>(t.get("name")))) + "/" +
                    t.memo(1));
    return out;
  }

  TempDir dir;
  fs::path here;
  OpenNamesFileSystem files;
  std::unique_ptr<Table> table;
};

const std::vector<std::string> kAll = {"a/memo of a", "*b/memo of b", "c/memo of c", "*d/memo of d",
                                       "e/memo of e"};
const std::vector<std::string> kLive = {"a/memo of a", "c/memo of c", "e/memo of e"};

struct Case {
  const char* name;
  std::function<void(Table&)> run;
  std::vector<std::string> after;
};

const Case kCases[] = {
    {"pack", [](Table& t) { t.pack(); }, kLive},
    {"reindex", [](Table& t) { t.reindex(); }, kAll},
    {"zap", [](Table& t) { t.zap(); }, {}},
};

TEST_F(Replace, TheTableLetsGoOfItsOwnFilesAndGoesOnWithTheNewOnes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    make(dir / c.name);
    const int refused_before = files.refusals();
    c.run(*table);
    EXPECT_GT(files.refusals(), refused_before);  // the first rename met the open file
    EXPECT_EQ(rows(*table), c.after);
    EXPECT_EQ(table->index(1)->check(table->record_count()), std::vector<std::string>{});
    // Still held exclusively, and usable: a record added lands in the index.
    EXPECT_EQ(Table::open(here / "t", Access::kShared).status, OpenStatus::kInUse);
    table->append_blank();
    table->put("NAME", std::string("0"));
    table->commit();
    EXPECT_TRUE(table->seek("0"));
    table.reset();
    auto again = open_or_fail(here / "t", default_file_system());
    again->open_index(here / "byname");
    EXPECT_EQ(again->index(1)->check(again->record_count()), std::vector<std::string>{});
  }
}

TEST_F(Replace, AnotherProgramHoldingTheFileFailsThePackAndLeavesTheTableAsItWas) {
  make(dir.path());
  auto held = files.hold(here / "t.dbf");
  try {
    table->pack();
    FAIL() << "the pack replaced a file another program holds";
  } catch (const XbaseError& e) {
    EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
  }
  held.reset();
  EXPECT_EQ(table->record_count(), 5u);
  EXPECT_EQ(rows(*table), kAll);
  EXPECT_EQ(table->index(1)->check(table->record_count()), std::vector<std::string>{});
  table->pack();
  EXPECT_EQ(rows(*table), kLive);
}

TEST_F(Replace, RestructureLetsGoOfTheOldTable) {
  make(dir.path());
  table.reset();
  Structure wider = kPeople;
  wider.push_back({"AGE", FieldType::kNumeric, 3});
  // The open of the old table inside restructure is the only holder.
  Table::restructure(here / "t", wider, files);
  EXPECT_GT(files.refusals(), 0);
  auto t = open_or_fail(here / "t", default_file_system());
  EXPECT_EQ(t->structure(), wider);
  t->create_index(here / "byname", "name");
  EXPECT_EQ(rows(*t), kAll);
}

}  // namespace
}  // namespace dz::xbase
