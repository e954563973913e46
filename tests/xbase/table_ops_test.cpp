// The table's operations: navigation, fields, memo, indexes kept up to date,
// pack, zap, copies, append from another structure, work areas.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/cp852.h"
#include "support/file_identity.h"
#include "table_test_support.h"
#include "xbase/ntx_index.h"
#include "xbase/work_areas.h"

namespace dz::xbase {
namespace {

using namespace table_testing;

// NOTE is field 4, the index that set_memo, memo and raw use below.
const Structure kPeople = {
    {"NAME", FieldType::kCharacter, 10}, {"AMOUNT", FieldType::kNumeric, 8, 2},
    {"DAY", FieldType::kDate, 8},        {"OK", FieldType::kLogical, 1},
    {"NOTE", FieldType::kMemo, 10},
};

// The optional is dereferenced without a check, so only valid dates may be passed.
Date ymd(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

std::string name_of(const Table& t) {
  // The field is looked up by its lower-case name while the structure says "NAME", and its padding
  // is trimmed.
  return std::string(trim_right(std::get<std::string>(t.get("name"))));
}

std::vector<std::string> names(Table& t) {
  std::vector<std::string> out;
  // The walk follows the current order and filter and leaves the cursor at eof.
  for (t.go_top(); !t.eof(); t.skip()) out.push_back(name_of(t));
  return out;
}

// The cursor stays on the appended record, so later put or set_memo calls apply to it.
void add(Table& t, std::string_view name, int amount = 0) {
  t.append_blank();
  t.put("NAME", std::string(name));
  t.put("AMOUNT", Decimal(amount));
}

class TableTest : public ::testing::Test {
 protected:
  // The table is created and then reopened, and the handle from open_or_fail is returned.
  std::unique_ptr<Table> make(const Structure& structure = kPeople,
                              std::string_view name = "people") {
    Table::create(dir / name, structure);
    return open_or_fail(dir / name);
  }
  TempDir dir;
};

TEST_F(TableTest, NavigationFollowsXbaseEdges) {
  auto t = make();
  t->go_top();
  // On an empty table go_top sets both eof and bof, with recno one past the record count of zero.
  EXPECT_TRUE(t->eof() && t->bof());
  EXPECT_EQ(t->recno(), 1u);
  t->skip(-1);
  EXPECT_TRUE(t->eof() && t->bof());

  for (const char* n : {"A", "B", "C", "D"}) add(*t, n);
  t->go_bottom();
  t->skip();
  EXPECT_TRUE(t->eof());
  EXPECT_FALSE(t->bof());
  // A skip past the last record puts the cursor on the phantom record, number count + 1.
  EXPECT_EQ(t->recno(), 5u);
  EXPECT_EQ(t->raw(0), std::string(10, ' '));  // the phantom record reads blank
  t->skip();
  // Further skips forward stay on the phantom record.
  EXPECT_EQ(t->recno(), 5u);
  t->skip(-1);
  EXPECT_EQ(name_of(*t), "D");

  t->go_top();
  t->skip(-1);
  // A skip before the first record sets bof but leaves the cursor on record 1.
  EXPECT_TRUE(t->bof());
  EXPECT_FALSE(t->eof());
  EXPECT_EQ(t->recno(), 1u);

  t->go_top();
  t->skip(2);
  EXPECT_EQ(name_of(*t), "C");
  t->skip(10);
  EXPECT_TRUE(t->eof());
  t->go_to(99);
  // A record number past the end lands at eof.
  EXPECT_TRUE(t->eof());
  t->go_to(2);
  EXPECT_EQ(name_of(*t), "B");

  // Deleted records stay in view; a filter hides what fails it.
  t->mark_deleted();
  EXPECT_EQ(names(*t), (std::vector<std::string>{"A", "B", "C", "D"}));
  // The filter receives the table positioned on the candidate record.
  t->set_filter([](const Table& r) { return name_of(r) != "A" && name_of(r) != "D"; });
  EXPECT_EQ(names(*t), (std::vector<std::string>{"B", "C"}));
  t->go_bottom();
  EXPECT_EQ(name_of(*t), "C");
  t->skip(-1);
  t->skip(-1);
  // The backward skip stops on B, the first record that passes the filter, with bof set, instead
  // of moving to A.
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(name_of(*t), "B");
  // An empty function clears the filter.
  t->set_filter({});
  EXPECT_EQ(names(*t).size(), 4u);
}

TEST_F(TableTest, WalksSeeTheirOwnWrites) {
  auto t = make();
  for (int i = 0; i < 6; ++i) add(*t, std::to_string(i));
  t->go_top();
  t->skip();  // a walk in file order reads ahead
  t->go_to(4);
  t->put("NAME", std::string("changed"));
  t->go_to(2);
  t->skip(2);
  // The walk reads record 4 as it was changed through go_to, not as it was read ahead before the
  // change.
  EXPECT_EQ(name_of(*t), "changed");
  add(*t, "added");
  EXPECT_EQ(names(*t), (std::vector<std::string>{"0", "1", "2", "changed", "4", "5", "added"}));
  t->go_to(2);
  t->mark_deleted();
  t->pack();
  // The pack removes record 2, the one holding "1".
  EXPECT_EQ(names(*t), (std::vector<std::string>{"0", "2", "changed", "4", "5", "added"}));
}

TEST_F(TableTest, FieldsKeepTheirStoredForm) {
  {
    auto t = make();
    t->append_blank();
    t->put("name", std::string("Árvíztűrő tükörfúrógép"_cp));  // cut to the width
    t->put("amount", Decimal::parse("-12.345").value());       // rounded half away from zero
    t->put("day", ymd(2024, 2, 29));
    t->put("ok", true);
    t->set_memo(4, "első sor\r\nmásodik"_cp);
    t->append_blank();
    t->put("amount", Decimal::parse("1234567.5").value());  // too wide for N(8,2)
    t->mark_deleted();
    t->commit();
  }
  // The upper-case name with an extension finds the file created as "people".
  auto t = open_or_fail(dir / "PEOPLE.DBF");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 2u);
  t->go_top();
  EXPECT_EQ(t->raw(0), "Árvíztűrő "_cp);
  // -12.345 is rounded to -12.35 and right-aligned in the field's width of 8.
  EXPECT_EQ(t->raw(1), "  -12.35");
  EXPECT_EQ(std::get<Decimal>(t->get("AMOUNT")), Decimal::parse("-12.35").value());
  EXPECT_EQ(t->raw(2), "20240229");
  EXPECT_EQ(std::get<Date>(t->get(2)), ymd(2024, 2, 29));
  EXPECT_TRUE(std::get<bool>(t->get(3)));
  EXPECT_EQ(std::get<std::string>(t->get("NOTE")), "első sor\r\nmásodik"_cp);
  EXPECT_FALSE(t->deleted());
  t->skip();
  // A value too wide for the field is stored as asterisks filling the width.
  EXPECT_EQ(t->raw(1), "********");
  // A date never set is stored as spaces and reads back as an empty Date.
  EXPECT_EQ(t->raw(2), "        ");
  EXPECT_TRUE(std::get<Date>(t->get(2)).empty());
  EXPECT_FALSE(std::get<bool>(t->get(3)));
  EXPECT_EQ(t->memo(4), "");
  EXPECT_TRUE(t->deleted());

  // A value of the wrong type and an unknown field name both throw.
  EXPECT_THROW(t->put("NAME", Decimal(1)), XbaseError);
  EXPECT_THROW(t->get("NOSUCH"), XbaseError);
  t->skip();
  EXPECT_THROW(t->put("NAME", std::string("x")), XbaseError);  // at eof
}

TEST_F(TableTest, HeaderAndEndMarkStayRightOnEveryWrite) {
  auto t = make(Structure{{"NAME", FieldType::kCharacter, 5}});
  for (const char* n : {"A", "B"}) {
    t->append_blank();
    t->put("NAME", std::string(n));
  }
  t->go_top();  // writes the second record back
  const std::string bytes = read_bytes(dir / "people.dbf");
  // The header is 32 bytes, plus one 32-byte descriptor for the single field and one terminator
  // byte, 65 in all.
  const std::size_t header = 32 + 32 + 1;
  // Each record takes one deletion byte and five name bytes, 6 in all, and the file ends with a
  // single 0x1A mark.
  ASSERT_EQ(bytes.size(), header + 2 * 6 + 1);
  // Byte 4 holds the record count, 2 here.
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes.back(), '\x1A');
  const Date today = Date::today();
  // Bytes 1 to 3 hold the date of the last update, with the year stored minus 1900.
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), today.year() - 1900);
  EXPECT_EQ(bytes[2], today.month());
  EXPECT_EQ(bytes[3], today.day());
  // Each record begins with a space as its deletion flag, followed by the padded name.
  EXPECT_EQ(bytes.substr(header, 12), " A     B    ");
}

TEST_F(TableTest, MemoChangesGoToNewBlocks) {
  auto t = make();
  t->append_blank();
  t->set_memo(4, std::string(600, 'x'));
  // The memo field itself holds the text of a block pointer.
  const std::string first_pointer(t->raw(4));
  t->set_memo(4, "short");
  // A changed memo goes to a new block, so the pointer changes.
  EXPECT_NE(t->raw(4), first_pointer);
  EXPECT_EQ(t->memo(4), "short");
  t->set_memo(4, "short");  // unchanged text is not stored again
  const auto size = fs::file_size(dir / "people.dbt");
  // The memo file grows in whole 512-byte blocks.
  EXPECT_EQ(size % 512, 0u);
  t->set_memo(4, "");
  // An empty memo turns the pointer into spaces and adds no block, so the file size stays the
  // same.
  EXPECT_EQ(t->raw(4), std::string(10, ' '));
  EXPECT_EQ(fs::file_size(dir / "people.dbt"), size);
}

TEST_F(TableTest, IndexesFollowAppendsAndKeyChanges) {
  auto t = make();
  t->create_index(dir / "byname", "UPPER(name)");
  // The last two arguments are the condition and the unique flag.
  t->create_index(dir / "positive", "amount", "amount > 0", true);
  ASSERT_EQ(t->index_count(), 2u);
  add(*t, "pear", 5);
  add(*t, "apple", 5);  // same amount: not again in the unique index
  add(*t, "fig", 0);    // fails the condition
  add(*t, "kiwi", 7);
  // Order 1 is the first index opened or created.
  t->set_order(1);
  EXPECT_EQ(names(*t), (std::vector<std::string>{"apple", "fig", "kiwi", "pear"}));

  ASSERT_TRUE(t->seek("KIWI"));
  t->put("NAME", std::string("banana"));
  t->put("AMOUNT", Decimal(9));
  // Changing the key and the amount moves the record within both indexes.
  EXPECT_EQ(names(*t), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));

  EXPECT_TRUE(t->seek("FI"));  // a shorter key matches as a prefix
  EXPECT_EQ(name_of(*t), "fig");
  EXPECT_FALSE(t->seek("CHERRY"));
  EXPECT_TRUE(t->eof());
  // With the second argument true, a failed seek leaves the cursor on the next higher key. CHERRY
  // sorts between BANANA and FIG, so the cursor lands on fig, with found false.
  EXPECT_FALSE(t->seek("CHERRY", true));
  EXPECT_FALSE(t->found());
  EXPECT_EQ(name_of(*t), "fig");
  // When no key is higher, the cursor ends at eof.
  EXPECT_FALSE(t->seek("ZZZ", true));
  EXPECT_TRUE(t->eof());

  t->set_order(2);
  // Only pear (5) and banana (9) are in the unique conditional index. apple repeats 5 and fig
  // fails amount > 0.
  EXPECT_EQ(names(*t), (std::vector<std::string>{"pear", "banana"}));
  t->set_order(0);
  // Order 0 is natural record order, and seeking without a controlling index throws.
  EXPECT_EQ(names(*t), (std::vector<std::string>{"pear", "apple", "fig", "banana"}));
  EXPECT_THROW(t->seek("x"), XbaseError);
  t->commit();

  // What was kept up to date equals a fresh build.
  std::vector<std::vector<IndexEntry>> kept;
  for (int i = 1; i <= 2; ++i) {
    kept.push_back(t->index(i)->entries());
    EXPECT_TRUE(t->index(i)->check(t->record_count()).empty());
  }
  // The indexes kept up to date must equal the ones reindex builds from scratch.
  t->reindex();
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(t->index(i)->entries(), kept[i - 1]);
  t.reset();

  // Reopened indexes carry their expressions.
  t = open_or_fail(dir / "people");
  // The index name is given in a different case and with an extension. Opening the index makes it
  // the controlling order.
  t->open_index(dir / "BYNAME.NTX");
  EXPECT_EQ(t->order(), 1);
  EXPECT_EQ(t->index(1)->expression(), "UPPER(name)");
  EXPECT_EQ(names(*t), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
}

// A record whose key changes to one that others have goes after them, as
// other programs put it; walks, seeks and later changes follow that order.
TEST_F(TableTest, AChangedKeyJoinsTheEndOfItsRun) {
  auto t = make();
  t->create_index(dir / "byname", "name");
  for (const char* name : {"b", "a", "b", "a", "b"}) add(*t, name);
  const auto records = [&] {
    std::vector<std::uint32_t> out;
    for (t->go_top(); !t->eof(); t->skip()) out.push_back(t->recno());
    std::vector<std::uint32_t> back;
    for (t->go_bottom(); !t->bof(); t->skip(-1)) back.insert(back.begin(), t->recno());
    EXPECT_EQ(back, out);
    return out;
  };
  // Equal keys come in record order here: the a's on records 2 and 4, then the b's on 1, 3 and 5.
  EXPECT_EQ(records(), (std::vector<std::uint32_t>{2, 4, 1, 3, 5}));
  t->go_to(1);
  t->put("NAME", std::string("a"));
  t->go_to(4);
  t->put("NAME", std::string("b"));
  // Record 1 goes after record 2 at the end of the a run, not by record number. Record 4 goes
  // after record 5 at the end of the b run.
  EXPECT_EQ(records(), (std::vector<std::uint32_t>{2, 1, 3, 5, 4}));
  ASSERT_TRUE(t->seek("b"));
  // seek lands on the first record of the b run, which is now record 3.
  EXPECT_EQ(t->recno(), 3u);
  t->go_to(5);
  t->mark_deleted();
  t->put("NAME", std::string("a"));  // from the middle of one run to the end of the other
  EXPECT_EQ(records(), (std::vector<std::uint32_t>{2, 1, 5, 3, 4}));
  EXPECT_TRUE(t->index(1)->check(t->record_count()).empty());
}

TEST_F(TableTest, AnIndexThatDoesNotFitIsRefused) {
  auto t = make();
  t->create_index(dir / "byname", "name");
  t.reset();
  Structure narrower = kPeople;
  narrower[0].width = 6;
  Table::restructure(dir / "people", narrower);
  t = open_or_fail(dir / "people");
  // The index built on the ten-character NAME is refused once NAME shrinks to six. A malformed
  // expression is refused as well.
  EXPECT_THROW(t->open_index(dir / "byname"), XbaseError);
  EXPECT_THROW(t->create_index(dir / "bad", "name +"), XbaseError);
}

TEST_F(TableTest, PackKeepsTheLiveRecordsAndTheirMemos) {
  auto t = make();
  t->create_index(dir / "byname", "name");
  for (const char* n : {"d", "c", "b", "a"}) {
    add(*t, n);
    t->set_memo(4, std::string("memo of ") + n);
  }
  t->go_to(2);
  t->mark_deleted();
  t->go_to(4);
  t->mark_deleted();
  // The file's identity is taken to show that pack puts a new file under the old name.
  const auto before = file_identity(dir / "people.dbf");
  t->pack();
  EXPECT_EQ(t->record_count(), 2u);
  // Records 2 (c) and 4 (a) are deleted. Of the rest, d becomes record 1 and b becomes record 2,
  // listed in index order as b, d.
  EXPECT_EQ(names(*t), (std::vector<std::string>{"b", "d"}));
  t->go_top();
  EXPECT_EQ(t->memo(4), "memo of b");
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_NE(before, file_identity(dir / "people.dbf"));  // a new file took the name
  EXPECT_TRUE(t->index(1)->check(2).empty());
  // The new file is still held exclusively.
  EXPECT_EQ(Table::open(dir / "people", Access::kShared).status, OpenStatus::kInUse);
  EXPECT_FALSE(fs::exists(dir / "~people.dbf"));

  t->zap();
  EXPECT_EQ(t->record_count(), 0u);
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->index(1)->size(), 0u);
  // After zap the memo file shrinks to a single 512-byte block.
  EXPECT_EQ(fs::file_size(dir / "people.dbt"), 512u);
  t.reset();
  EXPECT_EQ(open_or_fail(dir / "people")->record_count(), 0u);
}

TEST_F(TableTest, ExclusiveOperationsRefuseSharedUse) {
  make().reset();
  auto t = open_or_fail(dir / "people", Access::kShared);
  // pack, zap and reindex all throw on a table opened shared.
  EXPECT_THROW(t->pack(), XbaseError);
  EXPECT_THROW(t->zap(), XbaseError);
  EXPECT_THROW(t->reindex(), XbaseError);
}

TEST_F(TableTest, CopiesCarryStructureRecordsAndMemos) {
  auto t = make();
  add(*t, "first", 1);
  t->set_memo(4, "hello");
  add(*t, "second", 2);
  t->mark_deleted();
  // The target names are given in upper and mixed case.
  t->copy_structure_to(dir / "EMPTY");
  t->copy_to(dir / "Copy");
  auto empty = open_or_fail(dir / "empty");
  EXPECT_TRUE(fs::exists(dir / "empty.dbf"));  // new files get lower-case names
  EXPECT_EQ(empty->structure(), kPeople);
  EXPECT_EQ(empty->record_count(), 0u);
  EXPECT_TRUE(fs::exists(dir / "empty.dbt"));
  auto copy = open_or_fail(dir / "copy");
  // The copy reads the same as the source, including the deleted second record and the memo.
  EXPECT_EQ(peer_lines(*copy), peer_lines(*t));
}

// A field moved into another width or type (table of cases).
struct Conversion {
  FieldDef from;
  std::string stored;  // as the source holds it
  FieldDef to;
  std::string expected;  // as the target holds it
};

class AppendFrom : public ::testing::TestWithParam<Conversion> {};

TEST_P(AppendFrom, ConvertsFieldsMatchedByName) {
  TempDir dir;
  const Conversion& c = GetParam();
  // Source has F then KEEP(3). Destination has OTHER first, F in the middle and KEEP wider, so
  // fields can only match by name.
  Table::create(dir / "src", {c.from, {"KEEP", FieldType::kCharacter, 3}});
  Table::create(dir / "dst",
                {{"OTHER", FieldType::kNumeric, 3}, c.to, {"KEEP", FieldType::kCharacter, 5}});
  auto src = open_or_fail(dir / "src");
  src->append_blank();
  if (c.from.type == FieldType::kMemo)
    src->set_memo(0, c.stored);
  else if (c.from.type == FieldType::kCharacter)
    src->put(0, c.stored);
  src->put("KEEP", std::string("abc"));
  // The deletion flag must travel to the destination record.
  src->mark_deleted();
  src->commit();
  if (c.from.type != FieldType::kCharacter && c.from.type != FieldType::kMemo) {
    // Other types are stored byte for byte, as another program may have.
    std::string bytes = read_bytes(dir / "src.dbf");
    // The offset skips the 32-byte header, two 32-byte descriptors, the terminator byte and record
    // 1's deletion byte, so it lands on the first byte of F at 98.
    const std::size_t at = 32 + 2 * 32 + 1 + 1;
    bytes.replace(at, c.stored.size(), c.stored);
    // The source is closed before its file is overwritten and reopened afterwards, so the table
    // reads the patched bytes.
    src.reset();
    write_bytes(dir / "src.dbf", bytes);
    src = open_or_fail(dir / "src");
  }
  auto dst = open_or_fail(dir / "dst");
  dst->append_from(*src);
  dst->go_top();
  ASSERT_FALSE(dst->eof());
  EXPECT_TRUE(dst->deleted());
  // OTHER has no match in the source and stays blank. KEEP is padded to its wider width.
  EXPECT_EQ(dst->raw(0), "   ");
  EXPECT_EQ(dst->raw(2), "abc  ");
  if (c.to.type == FieldType::kMemo)
    EXPECT_EQ(dst->memo(1), c.expected);
  else
    EXPECT_EQ(dst->raw(1), c.expected);
}

// Character values are cut or padded to the width. Numbers are rounded to the target's decimals,
// and one too wide becomes asterisks. Blank or non-numeric text becomes a blank number. Numbers
// become left-aligned text. Text with a valid date becomes a date, but month 13 gives a blank
// date. A logical "y" becomes "T". A date moved into a number is blank. Memo text is cut to a
// character width, and character text moved into a memo loses its trailing spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendFrom,
    ::testing::Values(
        Conversion{
            {"F", FieldType::kCharacter, 6}, "abcdef", {"F", FieldType::kCharacter, 4}, "abcd"},
        Conversion{
            {"F", FieldType::kCharacter, 3}, "ab ", {"F", FieldType::kCharacter, 5}, "ab   "},
        Conversion{{"F", FieldType::kNumeric, 6, 2},
                   "  1.25",
                   {"F", FieldType::kNumeric, 8, 1},
                   "     1.3"},
        Conversion{
            {"F", FieldType::kNumeric, 6, 1}, "1234.5", {"F", FieldType::kNumeric, 3, 0}, "***"},
        Conversion{
            {"F", FieldType::kNumeric, 4}, "    ", {"F", FieldType::kNumeric, 6, 2}, "      "},
        Conversion{
            {"F", FieldType::kNumeric, 6, 2}, " -3.50", {"F", FieldType::kCharacter, 6}, "-3.50 "},
        Conversion{
            {"F", FieldType::kCharacter, 6}, " 42.7 ", {"F", FieldType::kNumeric, 5, 2}, "42.70"},
        Conversion{{"F", FieldType::kCharacter, 3}, "abc", {"F", FieldType::kNumeric, 5}, "     "},
        Conversion{
            {"F", FieldType::kDate, 8}, "20240131", {"F", FieldType::kCharacter, 10}, "20240131  "},
        Conversion{
            {"F", FieldType::kCharacter, 10}, "2024.01.31", {"F", FieldType::kDate, 8}, "20240131"},
        Conversion{
            {"F", FieldType::kCharacter, 8}, "20241301", {"F", FieldType::kDate, 8}, "        "},
        Conversion{{"F", FieldType::kLogical, 1}, "y", {"F", FieldType::kCharacter, 2}, "T "},
        Conversion{
            {"F", FieldType::kDate, 8}, "20240131", {"F", FieldType::kNumeric, 8}, "        "},
        Conversion{{"F", FieldType::kMemo, 10},
                   "a long\r\ntext",
                   {"F", FieldType::kCharacter, 6},
                   "a long"},
        Conversion{{"F", FieldType::kCharacter, 5}, "note ", {"F", FieldType::kMemo, 10}, "note"},
        Conversion{{"F", FieldType::kMemo, 10}, "kept", {"F", FieldType::kMemo, 10}, "kept"}));

TEST_F(TableTest, RestructureCarriesRecordsAndMemos) {
  auto t = make();
  for (int i = 1; i <= 3; ++i) {
    add(*t, "n" + std::to_string(i), i);
    t->set_memo(4, "memo " + std::to_string(i));
  }
  t->go_to(2);
  t->mark_deleted();
  t.reset();
  // The old memo file is kept to check that restructure does not move its texts.
  const std::string old_dbt = read_bytes(dir / "people.dbt");

  Structure wider = kPeople;
  wider[0].width = 20;
  wider[1] = {"AMOUNT", FieldType::kNumeric, 10, 3};
  wider.push_back({"EXTRA", FieldType::kCharacter, 4});
  // A field name containing a space is refused.
  EXPECT_THROW(Table::restructure(dir / "people", {{"BAD NAME", FieldType::kCharacter, 3}}),
               XbaseError);
  Table::restructure(dir / "people", wider);

  // The memo file only grew: the texts of the old table are where they were.
  const std::string new_dbt = read_bytes(dir / "people.dbt");
  // The first 512 bytes may change, but from offset 512 on, the old content is unchanged.
  EXPECT_EQ(new_dbt.substr(512, old_dbt.size() - 512), old_dbt.substr(512));
  t = open_or_fail(dir / "people");
  EXPECT_EQ(t->structure(), wider);
  EXPECT_EQ(t->record_count(), 3u);
  t->go_to(2);
  EXPECT_TRUE(t->deleted());
  // Amount 2 is rewritten with three decimals in the field's new width of 10.
  EXPECT_EQ(t->raw(1), "     2.000");
  EXPECT_EQ(t->memo(4), "memo 2");
  EXPECT_EQ(t->raw(0), "n2" + std::string(18, ' '));
  EXPECT_FALSE(fs::exists(dir / "~people.dbf"));
  EXPECT_FALSE(fs::exists(dir / "~people.dbt"));

  // A table somebody has open is not rewritten.
  EXPECT_THROW(Table::restructure(dir / "people", kPeople), XbaseError);
  EXPECT_THROW(Table::create(dir / "people", kPeople), XbaseError);
}

TEST_F(TableTest, NamesAreFoundWhateverTheirCase) {
  Table::create(dir / "Lower", {{"A", FieldType::kCharacter, 1}});
  EXPECT_TRUE(fs::exists(dir / "lower.dbf"));
  fs::rename(dir / "lower.dbf", dir / "BFOCEG.DBF");
  EXPECT_EQ(resolve_file_name(dir / "bfoceg.dbf"), dir / "BFOCEG.DBF");
  // A name that matches no file resolves to its lower-case form.
  EXPECT_EQ(resolve_file_name(dir / "Nothing.DBF"), dir / "nothing.dbf");
  auto t = open_or_fail(dir / "bfoceg");
  // path gives the name as it is on disk.
  EXPECT_EQ(t->path(), dir / "BFOCEG.DBF");
  EXPECT_EQ(Table::open(dir / "missing", Access::kShared).status, OpenStatus::kNotFound);
}

TEST_F(TableTest, SharedChangesNeedTheRecordLock) {
  make().reset();
  auto t = open_or_fail(dir / "people", Access::kShared);
  t->append_blank();  // takes the new record's lock
  t->put("NAME", std::string("mine"));
  t->unlock();
  // In shared use, a put after unlock throws until the record lock is taken again.
  EXPECT_THROW(t->put("NAME", std::string("x")), XbaseError);
  ASSERT_TRUE(t->lock_record());
  t->put("NAME", std::string("again"));
  t->unlock();
  auto other = open_or_fail(dir / "people", Access::kShared);
  other->go_top();
  // A separate open sees the change written under the lock.
  EXPECT_EQ(name_of(*other), "again");
}

TEST(WorkAreasTest, AreasAliasesAndTheCurrentOne) {
  TempDir dir;
  Table::create(dir / "vevo", {{"A", FieldType::kCharacter, 1}});
  Table::create(dir / "cikk", {{"A", FieldType::kCharacter, 1}});
  WorkAreas areas;
  // With every area empty, the lowest free area is 1.
  EXPECT_EQ(areas.free_area(), 1);
  EXPECT_EQ(areas.use(3, open_or_fail(dir / "vevo")), 3);
  // The default alias is the table name in upper case.
  EXPECT_EQ(areas.alias(3), "VEVO");
  // Area 0 asks for the lowest free area, which is 1, and the given alias is used.
  EXPECT_EQ(areas.use(0, open_or_fail(dir / "cikk"), "items"), 1);
  EXPECT_EQ(areas.current(), 1);
  // Alias lookup ignores case.
  EXPECT_EQ(areas.area_of("Items"), 1);
  EXPECT_EQ(areas.select("vevo"), areas.table(3));
  EXPECT_EQ(areas.current(), 3);
  // An unknown alias returns null and leaves the current area as it was.
  EXPECT_EQ(areas.select("nope"), nullptr);
  EXPECT_EQ(areas.current(), 3);
  // Selecting an empty area by number still makes it current.
  EXPECT_EQ(areas.select(2), nullptr);
  EXPECT_EQ(areas.current(), 2);
  EXPECT_EQ(areas.current_table(), nullptr);
  // Areas 1 and 3 are in use, so the lowest free one is 2.
  EXPECT_EQ(areas.free_area(), 2);
  areas.close(3);
  EXPECT_EQ(areas.area_of("vevo"), 0);
  // Closing the area gives up the table, so an exclusive open succeeds.
  EXPECT_EQ(Table::open(dir / "vevo", Access::kExclusive).status, OpenStatus::kOk);
  areas.close_all();
  EXPECT_EQ(areas.alias(1), "");
}

}  // namespace
}  // namespace dz::xbase
