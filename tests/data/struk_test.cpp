/*
 * Tests STRUK, which converts a table to the structure the catalogue wants for it, mostly reached
 * through open_checked when the table is opened. Values move by field name, a field missing from
 * the old table comes out empty, and a type change goes through the value's text. A memo file
 * follows its table or is removed when the new structure has no memo. A table already in shape is
 * not rewritten. A backup named with the table's first letter replaced by X (vevo gives Xevo) is
 * replaced when stale, put back when it is all that is left, and blocks the conversion when it
 * cannot be made. A run killed at any conversion step leaves a table the next run reads whole.
 */
#include "data/struk.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data_fixture.h"
#include "support/other_workstation.h"

namespace dz::data {
namespace {

using namespace testing;
using xbase::FieldDef;
using xbase::FieldType;
using xbase::Structure;

// erase_if drops every field of that name from the copy and returns the rest.
Structure without(Structure s, std::string_view name) {
  std::erase_if(s, [&](const FieldDef& f) { return f.name == name; });
  return s;
}

// A memo long enough to need several blocks, and one per record.
std::string memo_text(int record) {
  // The text grows by 37 characters per record, so record 5 carries 185 x's after its number.
  return std::string("Feljegyzés "_cp) + std::to_string(record) + " " +
         std::string(static_cast<std::size_t>(record * 37), 'x');
}

class Struk : public ::testing::Test {
 protected:
  // Selects the work area first, because open_checked opens into the current area and may convert
  // the table on the way.
  bool open(std::string_view name, int area = 1) {
    s.areas.select(area);
    return open_checked(s, dir.path(), name, 1);
  }
  // Dereferences without a check, so callers must have opened the area first.
  xbase::Table& table(int area = 1) { return *s.areas.table(area); }

  TempDir dir;
  TestSession t{dir.path()};
  DataSession& s = t.session;
};

TEST_F(Struk, ConvertsByFieldName) {
  // An extra field first, the date missing, the name last and narrower.
  Structure old = without(without(table_spec("vevo").structure, "MODDAT"), "VSZNEV");
  // EXTRA has no place in the wanted structure and is dropped.
  old.insert(old.begin(), {"EXTRA", FieldType::kCharacter, 5});
  // VSZNEV is 20 wide here and 30 in the wanted structure, so its value comes out padded to 30.
  old.push_back({"VSZNEV", FieldType::kCharacter, 20});
  make_table(dir / "vevo.dbf", old,
             {{{"VSZKOD", std::string("K1")},
               {"VSZNEV", std::string("Ábel"_cp)},
               {"EXTRA", std::string("xx")},
               {"MHLF2", *Decimal::parse("12.5")}},
              {{"VSZKOD", std::string("K2")}, {"VSZNEV", std::string("Béla"_cp)}},
              {{"VSZKOD", std::string("K3")}, {"TELEFON", std::string("06-1")}}});
  {
    // The inner scope closes this raw handle before the session opens the file.
    auto raw = open_table(dir / "vevo.dbf");
    raw->go_to(2);
    // The deleted flag of record 2 must survive the conversion, as checked below.
    raw->mark_deleted();
  }

  ASSERT_TRUE(open("vevo", 1));
  xbase::Table& v = table();
  EXPECT_EQ(v.structure(), table_spec("vevo").structure);
  EXPECT_EQ(s.areas.alias(1), "VEVO");
  // The converted table is held exclusively.
  EXPECT_EQ(v.access(), xbase::Access::kExclusive);
  ASSERT_EQ(v.record_count(), 3u);
  v.go_to(1);
  EXPECT_EQ(text(v, "VSZNEV"), pad_right("Ábel"_cp, 30));
  EXPECT_EQ(std::get<Decimal>(v.get("MHLF2")), *Decimal::parse("12.5"));
  // MODDAT did not exist in the old table, so it reads as an empty date.
  EXPECT_TRUE(std::get<Date>(v.get("MODDAT")).empty());
  EXPECT_FALSE(v.deleted());
  v.go_to(2);
  EXPECT_TRUE(v.deleted());
  v.go_to(3);
  EXPECT_EQ(text(v, "TELEFON"), pad_right("06-1", 24));
  // Only the table's own file is left, with no backup or new-table file beside it.
  EXPECT_EQ(file_names(dir.path()), std::vector<std::string>{"vevo.dbf"});
}

// Tables brought from other systems have upper-case names; the converted
// table keeps the name instead of appearing beside it in lower case.
TEST_F(Struk, UpperCaseFileKeepsItsName) {
  // Made under another name: Wine renames no file to its own name in other
  // letters.
  make_table(dir / "other.dbf", without(table_spec("bfoceg").structure, "CCW"),
             {{{"CEGNEV", std::string("Velorin Kft")}}});
  // The file is made under another name and then renamed, so the upper-case name comes from the
  // rename alone.
  fs::rename(dir / "other.dbf", dir / "BFOCEG.DBF");
  ASSERT_TRUE(open("bfoceg"));
  EXPECT_EQ(table().structure(), table_spec("bfoceg").structure);
  EXPECT_EQ(table().record_count(), 1u);
  s.areas.close_all();
  // The converted table keeps the upper-case file name.
  EXPECT_EQ(file_names(dir.path()), std::vector<std::string>{"BFOCEG.DBF"});
}

TEST_F(Struk, TableWithTheWantedStructureIsLeftAlone) {
  make_table(dir / "cefre.dbf", table_spec("cefre").structure,
             {{{"CEFREP", std::string("Szilva")}}});
  // The bytes and the modification time are kept to prove that opening wrote nothing at all.
  const std::string bytes = read_bytes(dir / "cefre.dbf");
  const auto mtime = fs::last_write_time(dir / "cefre.dbf");
  ASSERT_TRUE(open("cefre", 2));
  EXPECT_EQ(table(2).record_count(), 1u);
  s.areas.close(2);
  EXPECT_EQ(read_bytes(dir / "cefre.dbf"), bytes);
  EXPECT_EQ(fs::last_write_time(dir / "cefre.dbf"), mtime);
  EXPECT_EQ(file_names(dir.path()), std::vector<std::string>{"cefre.dbf"});
}

// The memo file follows its table, and goes when the new structure has none.
TEST_F(Struk, MemoFollowsTheTable) {
  struct Case {
    std::string name;
    Structure old;
    std::vector<std::string> files_after;
  };
  Structure log_with_memo = table_spec("log").structure;
  log_with_memo.push_back({"MEGJ", FieldType::kMemo, 10});
  // divavo and szamla keep a memo in both structures, so their .dbt stays. log has a memo only in
  // the old structure, so its .dbt must go.
  const Case cases[] = {
      {"divavo", without(table_spec("divavo").structure, "VRZ"), {"divavo.dbf", "divavo.dbt"}},
      {"szamla", without(table_spec("szamla").structure, "KTIM"), {"szamla.dbf", "szamla.dbt"}},
      {"log", log_with_memo, {"log.dbf"}},
  };
  for (const Case& c : cases) {
    TempDir d;
    std::vector<Row> rows;
    for (int r = 1; r <= 5; ++r) {
      // Each old structure must begin with a character field and end with its memo field, since
      // the rows are filled through front() and back().
      Row row = {{c.old.front().name, std::string("R") + std::to_string(r)}};
      if (r != 3)  // one record without a memo
        row.push_back({c.old.back().name, memo_text(r)});
      rows.push_back(row);
    }
    make_table(d / (c.name + ".dbf"), c.old, rows);
    TestSession ts(d.path());
    ASSERT_TRUE(open_checked(ts.session, d.path(), c.name, 1)) << c.name;
    xbase::Table& tb = *ts.session.areas.current_table();
    EXPECT_EQ(tb.structure(), *wanted_structure(c.name));
    ASSERT_EQ(tb.record_count(), 5u);
    // The index comes from the wanted structure's last field; the guard below checks memos only
    // where that field exists and is a memo.
    const int memo = tb.field_index(table_spec(c.name).structure.back().name);
    for (std::uint32_t r = 1; r <= 5; ++r) {
      tb.go_to(r);
      EXPECT_EQ(trim_right(tb.raw(0)), "R" + std::to_string(r));
      if (memo >= 0 && tb.field(memo).type == FieldType::kMemo) {
        // Record 3 was made without a memo, so it reads as empty.
        EXPECT_EQ(tb.memo(memo), r == 3 ? "" : memo_text(static_cast<int>(r))) << c.name << r;
      }
    }
    ts.session.areas.close_all();
    EXPECT_EQ(file_names(d.path()), c.files_after) << c.name;
  }
}

TEST_F(Struk, TypeChangesGoThroughText) {
  Structure old = table_spec("cikk").structure;
  for (FieldDef& f : old) {
    // Each of these fields has another type in the wanted structure, so every value must cross
    // types.
    if (f.name == "CIKKSZAM") f = {"CIKKSZAM", FieldType::kNumeric, 11, 0};
    if (f.name == "EAR") f = {"EAR", FieldType::kCharacter, 14, 0};
    if (f.name == "ATAD") f = {"ATAD", FieldType::kCharacter, 1, 0};
    if (f.name == "KMESZ") f = {"KMESZ", FieldType::kDate, 8, 0};
    if (f.name == "UFEV") f = {"UFEV", FieldType::kLogical, 1, 0};
  }
  make_table(dir / "cikk.dbf", old,
             {{{"CIKKSZAM", Decimal(42)},
               {"EAR", std::string(" 12.5")},
               {"ATAD", std::string("I")},
               {"KMESZ", *Date::from_ymd(2023, 1, 5)},
               {"UFEV", true}},
              {{"EAR", std::string("sok")}}});
  ASSERT_TRUE(open("cikk", 3));
  xbase::Table& c = table(3);
  c.go_to(1);
  // The number 42 becomes the text "42", padded to the width of 11.
  EXPECT_EQ(text(c, "CIKKSZAM"), pad_right("42", 11));
  // The text " 12.5" becomes the number 12.5.
  EXPECT_EQ(std::get<Decimal>(c.get("EAR")), *Decimal::parse("12.5"));
  EXPECT_TRUE(std::get<bool>(c.get("ATAD")));
  // A date has no numeric reading, so it becomes zero.
  EXPECT_EQ(std::get<Decimal>(c.get("KMESZ")), Decimal());  // a date has no number
  // A true logical value becomes "T", padded to the width of 4.
  EXPECT_EQ(text(c, "UFEV"), "T   ");
  c.go_to(2);
  // The text "sok" is not a number and gives zero, and an empty ATAD gives false.
  EXPECT_EQ(std::get<Decimal>(c.get("EAR")), Decimal());
  EXPECT_FALSE(std::get<bool>(c.get("ATAD")));
}

TEST_F(Struk, StaleBackupIsReplaced) {
  make_table(dir / "vevo.dbf", without(table_spec("vevo").structure, "ORSZAG"),
             {{{"VSZKOD", std::string("K1")}}});
  // Files already standing under the backup names must not stop the conversion; they are replaced
  // and then removed with it.
  std::ofstream(dir / "Xevo.dbf") << "left by an interrupted conversion";
  std::ofstream(dir / "Xevo.dbt") << "likewise";
  ASSERT_TRUE(open("vevo"));
  EXPECT_EQ(table().record_count(), 1u);
  EXPECT_EQ(table().structure(), table_spec("vevo").structure);
  EXPECT_EQ(file_names(dir.path()), std::vector<std::string>{"vevo.dbf"});
}

TEST_F(Struk, NoBackupNoConversion) {
  const Structure old = without(table_spec("vevo").structure, "ORSZAG");
  make_table(dir / "vevo.dbf", old, {{{"VSZKOD", std::string("K1")}}});
  const std::string bytes = read_bytes(dir / "vevo.dbf");
  // Something that cannot be deleted stands where the backup must go.
  fs::create_directory(dir / "Xevo.dbf");
  std::ofstream(dir / "Xevo.dbf" / "inside") << "x";

  s.areas.select(1);
  ASSERT_TRUE(NETUSE(s, dir / "vevo", "vevo", false, 1));
  // STRUK is called directly on the open table here; on failure it throws ConversionError and
  // leaves the table open in its old structure.
  EXPECT_THROW(STRUK(s, "vevo"), ConversionError);
  // Still open as it was, and unchanged on disk.
  ASSERT_NE(s.areas.table(1), nullptr);
  EXPECT_EQ(table().structure(), old);
  EXPECT_EQ(table().record_count(), 1u);
  s.areas.close_all();
  EXPECT_EQ(read_bytes(dir / "vevo.dbf"), bytes);
  // The blocking directory is left in place beside the untouched table.
  EXPECT_EQ(file_names(dir.path()), (std::vector<std::string>{"Xevo.dbf", "vevo.dbf"}));
}

TEST_F(Struk, TableLeftAsItsBackupIsPutBack) {
  // The way an older conversion died: the table renamed, nothing created.
  const Structure old = without(table_spec("szamla").structure, "KTIM");
  make_table(dir / "szamla.dbf", old,
             {{{"SZAMSZAM", std::string("000001")}, {"SZMEGJ", memo_text(1)}}});
  // Both files are moved to their backup names, so only the backup is left. Opening must move it
  // back and convert it, memo included.
  fs::rename(dir / "szamla.dbf", dir / "Xzamla.dbf");
  fs::rename(dir / "szamla.dbt", dir / "Xzamla.dbt");
  ASSERT_TRUE(open("szamla", 6));
  xbase::Table& sz = table(6);
  ASSERT_EQ(sz.record_count(), 1u);
  sz.go_top();
  EXPECT_EQ(sz.memo(sz.field_index("SZMEGJ")), memo_text(1));
  s.areas.close_all();
  EXPECT_EQ(file_names(dir.path()), (std::vector<std::string>{"szamla.dbf", "szamla.dbt"}));
}

// A run killed at any step of a conversion leaves a table that the next run
// reads whole, in the wanted structure.
TEST_F(Struk, KilledAtEveryStepLosesNothing) {
  // The process must be killed mid-conversion, which needs a separate process.
  if (!dz::testing::kCanDieAtOnce)
    GTEST_SKIP() << "a run killed halfway needs a process of its own";
  constexpr int kRecords = 40;
  const Structure old = without(table_spec("divavo").structure, "ESZARMI");
  // The run is killed at each named step of the conversion in turn.
  for (ConversionStep at :
       {ConversionStep::kBackupWritten, ConversionStep::kNewTableStarted,
        ConversionStep::kNewTableBuilt, ConversionStep::kCommitted, ConversionStep::kMemoMoved,
        ConversionStep::kTableMoved, ConversionStep::kBackupRemoved}) {
    SCOPED_TRACE(static_cast<int>(at));
    TempDir d;
    std::vector<Row> rows;
    for (int r = 1; r <= kRecords; ++r)
      rows.push_back({{"AVBIZSZAM", std::to_string(r)}, {"MEGJEGYZ", memo_text(r)}});
    make_table(d / "divavo.dbf", old, rows);
    {
      // Edited memos leave the memo file in an order a fresh copy would not
      // have, so a table file paired with the wrong memo file shows.
      auto raw = open_table(d / "divavo.dbf");
      // Odd records get a second memo, record r taking memo_text(r + 100).
      for (int r = 1; r <= kRecords; r += 2) {
        raw->go_to(static_cast<std::uint32_t>(r));
        raw->set_memo(raw->field_index("MEGJEGYZ"), memo_text(r + 100));
      }
    }
    // Record 7 must read memo_text(107) and record 8 memo_text(8).
    const auto memo_of = [](int r) { return memo_text(r % 2 == 1 ? r + 100 : r); };

    // The conversion runs in its own process, and the probe kills it the moment the chosen step is
    // reached.
    dz::testing::OtherWorkstation run([&] {
      set_conversion_probe([at](ConversionStep step) {
        if (step == at) dz::testing::die_at_once();
      });
      TestSession ts(d.path());
      open_checked(ts.session, d.path(), "divavo", 1);
      return 0;
    });
    // If the process was not killed, the step was never reached and the test proves nothing.
    ASSERT_TRUE(run.killed()) << "step not reached";

    // A fresh session must find the table whole and in the wanted structure, whichever step the
    // first run died at.
    TestSession ts(d.path());
    ASSERT_TRUE(open_checked(ts.session, d.path(), "divavo", 1));
    xbase::Table& tb = *ts.session.areas.current_table();
    EXPECT_EQ(tb.structure(), table_spec("divavo").structure);
    ASSERT_EQ(tb.record_count(), static_cast<std::uint32_t>(kRecords));
    const int memo = tb.field_index("MEGJEGYZ");
    for (int r = 1; r <= kRecords; ++r) {
      tb.go_to(static_cast<std::uint32_t>(r));
      EXPECT_EQ(trim_right(tb.raw(0)), std::to_string(r));
      EXPECT_EQ(tb.memo(memo), memo_of(r));
    }
    ts.session.areas.close_all();
    EXPECT_EQ(file_names(d.path()), (std::vector<std::string>{"divavo.dbf", "divavo.dbt"}));
  }
}

// fozes has no structure in the catalogue, so STRUK rejects it with invalid_argument.
TEST_F(Struk, OnlyNamedTablesHaveAStructure) {
  make_table(dir / "fozes.dbf", {{"A", FieldType::kCharacter, 1}});
  s.areas.select(1);
  ASSERT_TRUE(NETUSE(s, dir / "fozes", "fozes", false, 1));
  EXPECT_THROW(STRUK(s, "fozes"), std::invalid_argument);
}

}  // namespace
}  // namespace dz::data
