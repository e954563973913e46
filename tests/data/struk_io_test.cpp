// STRUK on a file system that fails at each write, flush to disk,
// truncation, rename and removal of a conversion in turn. Failing once, the
// program goes on: the error names the failed file, the table left open reads
// as before, nothing made for the conversion stays, and the next open brings
// the table whole into its new structure. Dying there (every later step
// failing as well), the next start's recovery leaves the table whole in the
// old or the new structure, and opening it converts what is left, with no
// backup, new table or marker remaining.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data/struk.h"
#include "data_fixture.h"
#include "xbase/faulty_file_system.h"

namespace dz::data {
namespace {

using namespace testing;
using xbase::FaultyFileSystem;
using xbase::FieldDef;
using xbase::FieldType;
using xbase::Structure;

constexpr int kRecords = 6;

struct Case {
  const char* name;
  Structure (*old_structure)();
  std::vector<std::string> files_after;
};

Structure without(Structure s, std::string_view name) {
  std::erase_if(s, [&](const FieldDef& f) { return f.name == name; });
  return s;
}

const Case kCases[] = {
    // The memo file follows its table.
    {"divavo",
     [] { return without(table_spec("divavo").structure, "ESZARMI"); },
     {"divavo.dbf", "divavo.dbt"}},
    // The memo field is dropped, and its file goes.
    {"log",
     [] {
       Structure s = table_spec("log").structure;
       s.push_back({"MEGJ", FieldType::kMemo, 10});
       return s;
     },
     {"log.dbf"}},
    // No memo file at all.
    {"vevo", [] { return without(table_spec("vevo").structure, "ORSZAG"); }, {"vevo.dbf"}},
};

// Long enough to need several memo blocks, and different for each record.
std::string memo_text(int record) {
  return std::string("Feljegyzés "_cp) + std::to_string(record) + " " +
         std::string(static_cast<std::size_t>(record * 90), 'x');
}

// Records numbered in their first field, every one but the third with a memo
// text when the structure has a memo field, the second deleted.
void make_old(const fs::path& dir, const Case& c) {
  const Structure old = c.old_structure();
  ASSERT_EQ(old.front().type, FieldType::kCharacter);
  const auto memo = std::find_if(old.begin(), old.end(),
                                 [](const FieldDef& f) { return f.type == FieldType::kMemo; });
  std::vector<Row> rows;
  for (int r = 1; r <= kRecords; ++r) {
    Row row = {{old.front().name, "R" + std::to_string(r)}};
    if (memo != old.end() && r != 3) row.push_back({memo->name, memo_text(r)});
    rows.push_back(row);
  }
  make_table(dir / (std::string(c.name) + ".dbf"), old, rows);
  auto raw = open_table(dir / c.name);
  raw->go_to(2);
  raw->mark_deleted();
}

// Every record as a line: its deleted flag and each field, memos as text.
std::vector<std::string> records(xbase::Table& t) {
  std::vector<std::string> lines;
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    std::string line = t.deleted() ? "*" : " ";
    for (int i = 0; i < static_cast<int>(t.structure().size()); ++i) {
      const bool memo = t.field(i).type == FieldType::kMemo;
      line += t.field(i).name + "=" + (memo ? t.memo(i) : std::string(t.raw(i))) + "|";
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> records_on_disk(const fs::path& dir, const Case& c) {
  auto t = open_table(dir / c.name);
  return t ? records(*t) : std::vector<std::string>{"cannot be opened"};
}

// Opens the old table in work area 1 as the start-up does, exclusively.
void open_old(DataSession& session, const fs::path& dir, const Case& c) {
  session.areas.select(1);
  ASSERT_TRUE(NETUSE(session, dir / c.name, c.name, false, 1));
}

// The next start opens the table: it reads as `after`, and only its own files
// are left.
void expect_opened_converted(const fs::path& dir, const Case& c,
                             const std::vector<std::string>& after) {
  TestSession next(dir);
  next.session.areas.select(1);
  ASSERT_TRUE(open_checked(next.session, dir, c.name, 1));
  EXPECT_EQ(records(*next.session.areas.table(1)), after);
  next.session.areas.close_all();
  EXPECT_EQ(file_names(dir), c.files_after);
}

// Throws ConversionError unless STRUK succeeds.
void convert(const fs::path& dir, const Case& c, FaultyFileSystem& files) {
  TestSession ts(dir);
  open_old(ts.session, dir, c);
  STRUK(ts.session, c.name, files);
}

class StrukFaults : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    TempDir d;
    make_old(d.path(), c);
    before = records_on_disk(d.path(), c);
    files_before = file_names(d.path());
    FaultyFileSystem counting;
    convert(d.path(), c, counting);
    steps = counting.steps();
    after = records_on_disk(d.path(), c);
    ASSERT_GT(steps, 0u);
    ASSERT_NE(before, after);
    ASSERT_EQ(file_names(d.path()), c.files_after);
  }

  // `n` in the trace of every step's failures.
  static std::string at_step(std::uint64_t n) { return "at step " + std::to_string(n); }

  std::vector<std::string> before, after, files_before;
  std::uint64_t steps = 0;
};

TEST_P(StrukFaults, FailingOnceAtEveryStepLetsTheProgramGoOn) {
  const Case& c = GetParam();
  for (std::uint64_t n = 1; n <= steps; ++n) {
    SCOPED_TRACE(at_step(n));
    TempDir d;
    make_old(d.path(), c);
    FaultyFileSystem files(n);
    TestSession ts(d.path());
    open_old(ts.session, d.path(), c);
    try {
      STRUK(ts.session, c.name, files);
      ADD_FAILURE() << "the failure of " << files.failed_file() << " went unreported";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(files.failed_file().filename().string()),
                std::string::npos)
          << e.what();
    }
    // Before the commit the table stays open as it was and nothing made for
    // the conversion is left; after it the table is closed.
    if (xbase::Table* t = ts.session.areas.table(1)) {
      EXPECT_EQ(records(*t), before);
      EXPECT_EQ(file_names(d.path()), files_before);
    }
    ts.session.areas.close_all();
    expect_opened_converted(d.path(), c, after);
  }
}

TEST_P(StrukFaults, DyingAtEveryStepIsRecoveredAtTheNextStart) {
  const Case& c = GetParam();
  for (std::uint64_t n = 1; n <= steps; ++n) {
    SCOPED_TRACE(at_step(n));
    TempDir d;
    make_old(d.path(), c);
    FaultyFileSystem files(n, FaultyFileSystem::Crash::kYes);
    EXPECT_THROW(convert(d.path(), c, files), ConversionError);
    recover_conversion(d.path(), c.name);
    const std::vector<std::string> recovered = records_on_disk(d.path(), c);
    EXPECT_TRUE(recovered == before || recovered == after) << ::testing::PrintToString(recovered);
    expect_opened_converted(d.path(), c, after);
  }
}

// A recovery can die as well; the one after it takes up the work.
TEST_P(StrukFaults, RecoveryDyingAtEveryStepIsFinishedByTheNext) {
  const Case& c = GetParam();
  for (std::uint64_t n = 1; n <= steps; ++n) {
    for (std::uint64_t m = 1;; ++m) {
      SCOPED_TRACE(at_step(n) + ", recovery dying " + at_step(m));
      TempDir d;
      make_old(d.path(), c);
      FaultyFileSystem dying(n, FaultyFileSystem::Crash::kYes);
      EXPECT_THROW(convert(d.path(), c, dying), ConversionError);
      FaultyFileSystem recovering(m, FaultyFileSystem::Crash::kYes);
      try {
        recover_conversion(d.path(), c.name, recovering);
      } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find(recovering.failed_file().filename().string()),
                  std::string::npos)
            << e.what();
      }
      expect_opened_converted(d.path(), c, after);
      if (!recovering.failed()) break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, StrukFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace dz::data
