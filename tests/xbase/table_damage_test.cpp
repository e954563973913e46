// Damaged tables give a clear error naming the file, never a crash and never
// a write; what other programs leave behind harmlessly is read.
#include <gtest/gtest.h>

#include <functional>

#include "core/cp852.h"
#include "table_test_support.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

const Structure kSample = {
    {"NAME", FieldType::kCharacter, 8},
    {"QTY", FieldType::kNumeric, 5, 1},
    {"NOTE", FieldType::kMemo, 10},
};
// The 32-byte file header, one 32-byte descriptor for each of the three fields, and the terminator
// byte: 32 + 96 + 1 = 129.
constexpr std::size_t kHeader = 32 + 3 * 32 + 1;
// Deleted flag plus the field widths: 1 + 8 + 5 + 10 = 24 bytes a record.
constexpr std::size_t kRecord = 1 + 8 + 5 + 10;

// A sound two-record table with a memo in the second record.
void write_sample(const TempDir& dir) {
  Table::create(dir / "t", kSample);
  auto t = open_or_fail(dir / "t");
  t->append_blank();
  t->put("NAME", std::string("első"_cp));
  t->append_blank();
  t->put("NAME", std::string("second"));
  // Field 2 is NOTE; it is set on the current record, the second, so the first record's memo field
  // stays blank.
  t->set_memo(2, "memo text");
  t->commit();
}

// Little-endian, as the header's length words at offsets 8 and 10 are stored.
void set_u16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

struct Damage {
  const char* name;
  std::function<void(std::string& dbf)> harm;
  const char* fault;  // part of the message
};

class DamagedTable : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedTable, IsRefusedWithoutAWrite) {
  TempDir dir;
  write_sample(dir);
  std::string bytes = read_bytes(dir / "t.dbf");
  GetParam().harm(bytes);
  write_bytes(dir / "t.dbf", bytes);
  const std::string dbt = read_bytes(dir / "t.dbt");
  // Both access modes must refuse the file with a message that names the .dbf and contains the
  // expected fault text.
  for (Access access : {Access::kExclusive, Access::kShared}) {
    const Table::OpenResult r = Table::open(dir / "t", access);
    EXPECT_EQ(r.status, OpenStatus::kDamaged);
    EXPECT_EQ(r.table, nullptr);
    EXPECT_NE(r.message.find((dir / "t.dbf").string()), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(GetParam().fault), std::string::npos) << r.message;
  }
  // Neither refused open may have written to the .dbf or the .dbt.
  EXPECT_EQ(read_bytes(dir / "t.dbf"), bytes);
  EXPECT_EQ(read_bytes(dir / "t.dbt"), dbt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTable,
    ::testing::Values(
        Damage{"TruncatedRecords", [](std::string& b) { b.resize(kHeader + kRecord + 5); },
               "truncated"},
        Damage{"TruncatedHeader", [](std::string& b) { b.resize(40); }, "truncated header"},
        Damage{"EmptyFile", [](std::string& b) { b.clear(); }, "truncated header"},
        Damage{"RecordLength", [](std::string& b) { set_u16(b, 10, kRecord + 1); },
               "record length"},
        Damage{"HeaderLengthShort", [](std::string& b) { set_u16(b, 8, 32 + 2 * 32 + 5); },
               "header length"},
        Damage{"HeaderLengthBeyondFile", [](std::string& b) { set_u16(b, 8, 60000); },
               "truncated header"},
        Damage{"NoTerminator", [](std::string& b) { b[kHeader - 1] = 'X'; }, "header length"},
        Damage{"Version", [](std::string& b) { b[0] = 0x30; }, "version byte 0x30"},
        Damage{"FieldType", [](std::string& b) { b[32 + 32 + 11] = 'Q'; }, "unknown type"},
        Damage{"DateWidth", [](std::string& b) { b[32 + 32 + 11] = 'D'; }, "date field"},
        Damage{"Count", [](std::string& b) { b[4] = 9; }, "the header counts 9 records"},
        Damage{"HugeCount", [](std::string& b) { b[7] = '\x7F'; }, "truncated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedMemo, IsReportedWhenRead) {
  TempDir dir;
  write_sample(dir);
  const std::string dbt = read_bytes(dir / "t.dbt");
  std::string dbf = read_bytes(dir / "t.dbf");
  // Start of NOTE in the second record: 129 + 24 + 1 + 8 + 5 = 167; the pointer 9999 lies past the
  // end of the memo file, and the first record's memo field gets text that is not a number.
  const std::size_t memo_at = kHeader + kRecord + 1 + 8 + 5;
  dbf.replace(memo_at, 10, "      9999");
  dbf.replace(kHeader + 1 + 8 + 5, 10, "   12x    ");
  write_bytes(dir / "t.dbf", dbf);
  {
    // The open succeeds: bad memo pointers are reported only when a memo is read, and the record's
    // other fields still read.
    auto t = open_or_fail(dir / "t", Access::kShared);
    ASSERT_TRUE(t);
    t->go_to(2);
    try {
      t->memo(2);
      ADD_FAILURE() << "a pointer outside the memo file was followed";
    } catch (const XbaseError& e) {
      EXPECT_EQ(e.file(), dir / "t.dbt");
      EXPECT_NE(std::string(e.what()).find("memo pointer 9999"), std::string::npos) << e.what();
    }
    t->go_to(1);
    EXPECT_THROW(t->get("NOTE"), XbaseError);
    EXPECT_EQ(std::get<std::string>(t->get("NAME")), "első    "_cp);
  }
  EXPECT_EQ(read_bytes(dir / "t.dbf"), dbf);
  EXPECT_EQ(read_bytes(dir / "t.dbt"), dbt);

  // A missing memo file stops the open.
  fs::remove(dir / "t.dbt");
  // Without its memo file a table with a memo field is refused at open.
  const auto r = Table::open(dir / "t", Access::kShared);
  EXPECT_EQ(r.status, OpenStatus::kDamaged);
  EXPECT_NE(r.message.find("t.dbt is missing"), std::string::npos) << r.message;
}

TEST(ForeignTable, HarmlessOdditiesAreRead) {
  TempDir dir;
  write_sample(dir);
  std::string b = read_bytes(dir / "t.dbf");
  ASSERT_EQ(b.back(), '\x1A');
  b.pop_back();                // no end-of-file mark
  b.replace(32, 4, "name");    // lower-case field name
  b[32 + 32 + 11] = 'n';       // lower-case type letter
  // A zero byte after the terminator, with the header length at offset 8 raised to match: 130.
  b.insert(kHeader, 1, '\0');  // one byte more of header, as some programs write
  set_u16(b, 8, kHeader + 1);
  b += "trailing garbage";
  write_bytes(dir / "t.dbf", b);
  auto t = open_or_fail(dir / "t");
  ASSERT_TRUE(t);
  // The lower-case name and type letter read as the sample structure, and field lookup by "name"
  // still finds field 0.
  EXPECT_EQ(t->structure(), kSample);
  EXPECT_EQ(t->field_index("name"), 0);
  t->go_to(2);
  EXPECT_EQ(t->memo(2), "memo text");
  t->append_blank();
  t->put("NAME", std::string("third"));
  t->commit();
  t.reset();
  // The append wrote over the garbage and put the mark back.
  const std::string after = read_bytes(dir / "t.dbf");
  // The third record starts after the extra header byte and two records: its blank deleted flag,
  // "third" padded to eight, fifteen blanks for QTY and NOTE, then the end-of-file mark. The low
  // count byte at offset 4 is now 3.
  EXPECT_EQ(after.substr(kHeader + 1 + 2 * kRecord, kRecord + 1),
            " third   " + std::string(15, ' ') + "\x1A");
  EXPECT_EQ(after[4], 3);
}

}  // namespace
}  // namespace dz::xbase
