// Round trips through python3-dbf, an xBase engine independent of ours:
// what we write it reads, and what it writes we read and extend.
#include <gtest/gtest.h>

#include "core/cp852.h"
#include "table_test_support.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

// Each test gets a fresh scratch directory and the interpreter found by peer_python(). peer_dump
// returns what the peer script prints for a table, one string per line, so it can be compared with
// peer_lines from our own reader.
class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    python = peer_python();
    // Skipping in SetUp skips the whole test. A machine without python3-dbf then reports the test
    // as skipped, not failed.
    if (python.empty()) GTEST_SKIP() << "python3 with the dbf module is not installed";
  }
  std::vector<std::string> peer_dump(const fs::path& table) {
    const PeerResult r = run_peer(python, {"dump", path_utf8(table)});
    // EXPECT rather than ASSERT, so the lines are still returned and compared. The script's output
    // is shown when its status is not 0.
    EXPECT_EQ(r.status, 0) << r.output;
    return split_lines(r.output);
  }
  std::string python;
  TempDir dir;
};

TEST_F(PeerTest, ItReadsWhatWeWrite) {
  // One field of each type peer_line prints: character, numeric with and without decimals, date,
  // logical and memo. MEGJ is field index 5, the index set_memo takes below.
  const Structure structure = {
      {"NEV", FieldType::kCharacter, 20}, {"OSSZEG", FieldType::kNumeric, 12, 2},
      {"DARAB", FieldType::kNumeric, 5},  {"DATUM", FieldType::kDate, 8},
      {"KESZ", FieldType::kLogical, 1},   {"MEGJ", FieldType::kMemo, 10},
  };
  Table::create(dir / "ours", structure);
  {
    auto t = open_or_fail(dir / "ours");
    t->append_blank();
    t->put("NEV", std::string("Őszibarack pálinka"_cp));
    t->put("OSSZEG", Decimal::parse("-1234.56").value());
    t->put("DARAB", Decimal(42));
    t->put("DATUM", *Date::from_ymd(2023, 12, 31));
    t->put("KESZ", true);
    // The memo holds CR LF, which peer_line writes as the four characters \r\n. The same is
    // expected in the peer's line.
    t->set_memo(5, "Első sor\r\nMásodik sor: űŰőŐ"_cp);
    // Record 2 keeps its blank N, D and L fields, which both readers print as empty.
    t->append_blank();  // all blank
    t->append_blank();
    t->put("NEV", std::string("törölt"_cp));
    t->put("KESZ", false);
    // 1500 bytes spans several memo blocks, so the peer must follow a memo past its first block.
    t->set_memo(5, std::string(1500, 'm'));  // over several blocks
    // Record 3 stays in both listings, with '*' as its flag.
    t->mark_deleted();
    t->append_blank();
    t->put("NEV", std::string("után"_cp));
    t->set_memo(5, "rövid"_cp);
    t->commit();
  }
  auto t = open_or_fail(dir / "ours");
  const std::vector<std::string> ours = peer_lines(*t);
  // Four lines because peer_lines walks every record, the deleted one included.
  ASSERT_EQ(ours.size(), 4u);
  // -1234.56 is printed with OSSZEG's 2 decimals, the date as YYYYMMDD and the logical as T. The
  // text is converted from code page 852 to UTF-8.
  EXPECT_EQ(ours[0],
            "1| |Őszibarack pálinka|-1234.56|42|20231231|T|Első sor\\r\\nMásodik sor: űŰőŐ");
  EXPECT_EQ(peer_dump(dir / "ours.dbf"), ours);
}

TEST_F(PeerTest, WeReadAndExtendWhatItWrites) {
  // "deleted" counts records from 0, so [1] marks Szilva, which prints as "2|*|...".
  const std::string plan =
      R"({"fields": "NEV C(15); AR N(10,3); NAP D; JO L; SZOVEG M",
          "records": [["Körte", "12.5", "20240229", true, "két\r\nsor"],
                      ["Szilva", "-0.125", "", false, ""],
                      ["Alma", "", "20000101", null, "x"]],
          "deleted": [1]})";
  write_bytes(dir / "plan.json", plan);
  const PeerResult written =
      run_peer(python, {"write", path_utf8(dir / "theirs.dbf"), path_utf8(dir / "plan.json")});
  ASSERT_EQ(written.status, 0) << written.output;

  auto t = open_or_fail(dir / "theirs");
  ASSERT_TRUE(t);
  // AR has 3 decimals, so "12.5" reads back as 12.500. An empty number or date and a null logical
  // all print as empty fields.
  const std::vector<std::string> expected = {
      "1| |Körte|12.500|20240229|T|két\\r\\nsor",
      "2|*|Szilva|-0.125||F|",
      "3| |Alma||20000101||x",
  };
  EXPECT_EQ(peer_lines(*t), expected);
  // Both readers agree on the peer's file before we change it.
  EXPECT_EQ(peer_dump(dir / "theirs.dbf"), expected);

  // Our changes to its file, read back by it.
  t->go_to(1);
  t->put("AR", Decimal::parse("99.999").value());
  // Field index 4 is SZOVEG. The memo of record 1 is replaced.
  t->set_memo(4, "új szöveg"_cp);
  t->append_blank();
  t->put("NEV", std::string("Meggy"));
  t->set_memo(4, "negyedik"_cp);
  // The changes are committed before the peer reads the file.
  t->commit();
  const std::vector<std::string> ours = peer_lines(*t);
  EXPECT_EQ(ours[0], "1| |Körte|99.999|20240229|T|új szöveg");
  EXPECT_EQ(ours.size(), 4u);
  // The peer sees record 1's new values and the record we added.
  EXPECT_EQ(peer_dump(dir / "theirs.dbf"), ours);
}

}  // namespace
}  // namespace dz::xbase
