// dbtool, run as the real program on copies of the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/hungord.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "xbase/ntx_index.h"
#include "xbase/table.h"

namespace dz::xbase {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

struct Result : ProgramResult {
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

// Without DUREZEZI_BIN the program is looked up in "bin", made absolute below.
fs::path dbtool_path() {
  const char* bin = std::getenv("DUREZEZI_BIN");
  return fs::path(bin ? bin : "bin") / "dbtool";
}

// Runs dbtool in `dir` with `args`, capturing both outputs.
Result dbtool(const fs::path& dir, const std::vector<std::string>& args) {
  // The path is made absolute because dbtool runs in `dir`, where a relative path would be looked
  // up.
  std::vector<std::string> argv{fs::absolute(dbtool_path()).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return {run_program(argv, dir)};
}

// Pairs of table and index fixtures: every index here belongs to the table beside it.
constexpr FixtureIndex kIndexes[] = {
    {"adoelsz", "ado1"},  {"adoelsz", "amer"},  {"cefre", "cef"},
    {"divavo", "bfozav"}, {"divavo", "bfozbf"}, {"divavo", "bfozsz"},
    {"tetel", "tetel"},   {"vevo", "vevo"},     {"vevo", "vevo2"},
};

// A temporary copy of the fixture set, writable.
class DbtoolTest : public ::testing::Test {
 protected:
  // Copies each table, memo and index fixture into the fresh scratch directory, so the tests may
  // change them.
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(fixture_dir())) {
      const auto ext = e.path().extension();
      if (ext == ".dbf" || ext == ".dbt" || ext == ".ntx")
        copy_fixture(dir_.path(), e.path().filename().string());
    }
  }
  Result run(std::vector<std::string> args) { return dbtool(dir_.path(), std::move(args)); }
  TempDir dir_{"dz-dbtool"};
};

// The text up to the first '|', which is the record number in dumps.
std::vector<std::string> first_column(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.substr(0, l.find('|')));
  return out;
}

std::vector<std::string> as_strings(const std::vector<std::uint32_t>& v) {
  std::vector<std::string> out;
  for (auto n : v) out.push_back(std::to_string(n));
  return out;
}

TEST_F(DbtoolTest, CsvDumpIsTheFixtureLayout) {
  for (const char* table : {"adoelsz", "cefre", "divavo", "szamla", "tetel", "vevo"}) {
    SCOPED_TRACE(table);
    // The --csv dump must match the checked-in .csv fixture byte for byte.
    const Result r = run({"dump", std::string(table) + ".dbf", "--csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_bytes(fixture_dir() / (std::string(table) + ".csv")));
  }
}

TEST_F(DbtoolTest, DumpInIndexOrderFollowsTheRecordedOrder) {
  for (const auto& f : kIndexes) {
    SCOPED_TRACE(f.index);
    const Result r = run(
        {"dump", std::string(f.table) + ".dbf", "--order", std::string(f.index) + ".ntx", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The record numbers printed in index order must match the order read from the fixture index
    // itself.
    EXPECT_EQ(first_column(r.lines()), as_strings(read_order(f).records));
  }
}

TEST_F(DbtoolTest, PlainDumpLeavesOutDeletedRecordsUnlessAsked) {
  const Result plain = run({"dump", "vevo.dbf"});
  const Result all = run({"dump", "vevo.dbf", "--deleted"});
  ASSERT_EQ(plain.status, 0);
  const auto lines = plain.lines();
  // One header line plus the 660 records, minus the 15 deleted ones; --deleted keeps all 660.
  EXPECT_EQ(lines.size(), 1u + 660 - 15);
  EXPECT_EQ(all.lines().size(), 1u + 660);
  EXPECT_EQ(lines.front().substr(0, 18), "#|*|VSZKOD|VSZNEV|");
  // Character fields lose their trailing blanks, dates read yyyy.mm.dd.
  EXPECT_EQ(lines[1].rfind("1| |9566|Lakatos Farkas|8000032346|21|", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("|2023.10.11"), std::string::npos);
  // The second column is the deletion mark, blank on every line of a plain dump.
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i][lines[i].find('|') + 1], ' ') << lines[i];
}

TEST_F(DbtoolTest, FixtureIndexesCheckSound) {
  // Several indexes in one run give one line each, in argument order.
  const Result r = run({"check", "divavo.dbf", "bfozav.ntx", "bfozbf.ntx", "bfozsz.ntx"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "bfozav.ntx: sound\nbfozbf.ntx: sound\nbfozsz.ntx: sound\n");
  for (const auto& f : kIndexes) {
    SCOPED_TRACE(f.index);
    EXPECT_EQ(run({"check", std::string(f.table) + ".dbf", std::string(f.index) + ".ntx"}).status,
              0);
  }
  // szamla.ntx is not in kIndexes, so it is checked on its own.
  EXPECT_EQ(run({"check", "szamla.dbf", "szamla.ntx"}).status, 0);
}

// Changes made through the table engine with the indexes open keep them
// right, and a fresh build over the changed table holds the same records.
// (Their order differs only inside runs of equal keys: the kept index has
// them in the order they came, a build in record order; the check above
// holds the key order.)
TEST_F(DbtoolTest, IndexesKeptByTheEngineCheckSoundAndMatchAFreshBuild) {
  // HUNGORD must be registered for vevo2.ntx, whose key expression uses it.
  data::register_key_functions();
  {
    auto opened = Table::open(dir_ / "vevo.dbf", Access::kExclusive);
    ASSERT_EQ(opened.status, OpenStatus::kOk) << opened.message;
    Table& t = *opened.table;
    t.open_index(dir_ / "vevo.ntx");
    t.open_index(dir_ / "vevo2.ntx");
    // Changes records 1, 8, …, 659, 95 of them.
    for (std::uint32_t r = 1; r <= 660; r += 7) {  // new names and codes
      t.go_to(r);
      t.put("VSZNEV", std::string("Ödön "_cp) + std::to_string(r % 13));
      t.put("VSZKOD", std::to_string(9000 + r % 50));
    }
    // Marks records 3, 14, …, 652 deleted, 60 of them.
    for (std::uint32_t r = 3; r <= 660; r += 11) {
      t.go_to(r);
      t.mark_deleted();
    }
    // Appends 120 records, giving 660 + 120 = 780. Codes are 1000 + (i·37 mod 400), and the names
    // alternate between an accented capital and a lowercase word.
    for (int i = 0; i < 120; ++i) {
      t.append_blank();
      t.put("VSZKOD", std::to_string(1000 + i * 37 % 400));
      t.put("VSZNEV", std::string(i % 2 ? "Ábel "_cp : "azur "_cp) + std::to_string(i));
    }
    t.commit();
  }
  Result r = run({"check", "vevo.dbf", "vevo.ntx", "vevo2.ntx"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  for (const auto& [kept, expression] :
       {std::pair{"vevo.ntx", "vszkod"}, std::pair{"vevo2.ntx", "HUNGORD(vsznev)"}}) {
    SCOPED_TRACE(kept);
    r = run({"index", "vevo.dbf", "fresh.ntx", expression});
    ASSERT_EQ(r.status, 0) << r.err;
    // 780 keys: the index holds the deleted records as well.
    EXPECT_EQ(r.out, "fresh.ntx: 780 keys\n");
    auto a = run({"dump", "vevo.dbf", "--order", kept, "--csv"}).lines();
    auto b = run({"dump", "vevo.dbf", "--order", "fresh.ntx", "--csv"}).lines();
    EXPECT_EQ(a.size(), 780u);
    // Both sides are sorted because equal keys are ordered differently in the two indexes.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
  std::size_t deleted = 0;
  // The csv dump includes deleted records, marked "|*|": the fixture's own plus the 60 marked
  // above.
  for (const auto& line : run({"dump", "vevo.dbf", "--csv"}).lines())
    deleted += line.find("|*|") != std::string::npos;
  ASSERT_GT(deleted, 60u);
  const std::size_t left = 780 - deleted;
  r = run({"pack", "vevo.dbf", "vevo.ntx", "vevo2.ntx"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Packing reports what is left and what was removed, and keeps the two named indexes sound.
  EXPECT_EQ(r.out, "vevo.dbf: " + std::to_string(left) + " records, " + std::to_string(deleted) +
                       " removed\n");
  EXPECT_EQ(run({"check", "vevo.dbf", "vevo.ntx", "vevo2.ntx"}).status, 0);
  EXPECT_EQ(run({"dump", "vevo.dbf"}).lines().size(), 1 + left);
}

TEST_F(DbtoolTest, CheckNamesStaleKeysMissingRecordsAndDamage) {
  {
    // Changed and appended without the index open: the index goes stale.
    auto opened = Table::open(dir_ / "cefre.dbf", Access::kExclusive);
    ASSERT_EQ(opened.status, OpenStatus::kOk) << opened.message;
    Table& t = *opened.table;
    // Changed and appended while cef.ntx is closed, so the index no longer matches the table.
    t.go_to(2);
    t.put("CEFREP", std::string("ALMA"));
    t.append_blank();
    t.put("CEFREP", std::string("ZELLER"));
    t.commit();
  }
  Result r = run({"check", "cefre.dbf", "cef.ntx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cef.ntx: record 2 has the key"), std::string::npos) << r.out;
  // The new record is number 11 after the table's 10. Its key is padded to CEFREP's 14 characters:
  // ZELLER plus 8 blanks.
  EXPECT_NE(r.out.find("cef.ntx: record 11 (key \"ZELLER        \") is missing from the index"),
            std::string::npos)
      << r.out;

  std::string bytes = read_bytes(dir_ / "cef.ntx");
  // Spoiling the first byte makes the signature, read from the file's first bytes, report as
  // 0x0058 ('X').
  bytes[0] = 'X';
  write_bytes(dir_ / "cef.ntx", bytes);
  r = run({"check", "cefre.dbf", "cef.ntx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "cef.ntx: not an NTX index (signature 0x0058)\n");
  // check does not rewrite a damaged index.
  EXPECT_EQ(read_bytes(dir_ / "cef.ntx"), bytes);

  r = run({"dump", "cefre.dbf", "--order", "cef.ntx"});
  // A damaged order index stops the dump with status 3 and names the file.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("cef.ntx"), std::string::npos) << r.err;
}

TEST_F(DbtoolTest, SeekPrintsTheRecordOrSaysNotFound) {
  Result r = run({"seek", "tetel.dbf", "tetel.ntx", "100002"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 2u);
  // lines()[0] is the header, so the found record is the second line.
  EXPECT_EQ(r.lines()[1].rfind("4| |100002|V|15|14.396|", 0), 0u) << r.out;

  r = run({"seek", "tetel.dbf", "tetel.ntx", "0000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "not found: 0000\n");

  // A name index is sought with the collation key of the name.
  const std::string key = cp852_to_utf8(data::HUNGORD(std::string("Azur Dob"_cp)));
  r = run({"seek", "vevo.dbf", "vevo2.ntx", key});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 2u);
  EXPECT_EQ(r.lines()[1].rfind("243| |0659|Azur Dobó|", 0), 0u) << r.out;
}

TEST_F(DbtoolTest, ConditionalUniqueIndexIsByteForByteTheOtherEngines) {
  // Removed first, so the comparison below sees a newly built file and not the copied fixture.
  fs::remove(dir_ / "amer.ntx");
  const Result r =
      run({"index", "adoelsz.dbf", "amer.ntx", "mero", "--for", "!EMPTY(mero)", "--unique"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "amer.ntx: 30 keys\n");
  EXPECT_EQ(read_bytes(dir_ / "amer.ntx"), read_bytes(fixture_dir() / "amer.ntx"));
}

TEST_F(DbtoolTest, StructListsTheFields) {
  const Result r = run({"struct", "cefre.dbf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "cefre.dbf: 10 records, 4 fields\n"
            "  1  CEFREP     C   14   0\n"
            "  2  VTSZ       C    8   0\n"
            "  3  CK         C    2   0\n"
            "  4  CEFL       N    6   0\n");
}

TEST_F(DbtoolTest, WrongUseAndMissingFilesGiveTheirExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // From these cases: usage errors exit 2, a missing table exits 3, and a failed check exits 1. An
  // empty message matches any error text.
  const Case cases[] = {
      {{}, 2, "no command given"},
      {{"frob"}, 2, "unknown command frob"},
      {{"dump", "vevo.dbf", "--sorted"}, 2, "unknown option --sorted"},
      {{"dump"}, 2, "wrong number of arguments"},
      {{"index", "vevo.dbf", "x.ntx", "vszkod", "--for"}, 2, "--for needs a value"},
      {{"index", "vevo.dbf", "x.ntx", "nincs+1"}, 2, "no field NINCS"},
      {{"index", "vevo.dbf", "x.ntx", "vszkod", "--for", "vsznev"}, 2, "must be logical"},
      {{"struct", "nincs.dbf"}, 3, "nincs.dbf"},
      {{"check", "vevo.dbf", "nincs.ntx"}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // No failed index command may leave x.ntx behind.
  EXPECT_FALSE(fs::exists(dir_ / "x.ntx"));
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
}

// An index of another table is named for what it is: its key field is not
// in this table.
TEST_F(DbtoolTest, CheckOfAnotherTablesIndexNamesTheMissingField) {
  // vevo.ntx's key field is not in cefre.dbf, so check reports the expression instead of checking
  // keys.
  const Result r = run({"check", "cefre.dbf", "vevo.ntx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "vevo.ntx: the index's expression \"vszkod\": no field VSZKOD\n");
}

}  // namespace
}  // namespace dz::xbase
