/*
 * Checks the table catalogue. For each table it checks the field count and chosen fields, and that
 * every structure passes xbase::structure_fault with unique field names. It also checks how
 * wanted_structure maps a table name to a catalogued structure, and the index definitions. Finally
 * it checks the nine session tables with their work areas, and the directories where table and
 * index files are placed.
 */
#include "data/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "xbase/structure.h"

namespace dz::data {
namespace {

using xbase::FieldDef;
using xbase::FieldType;

// Field count and a few fields by position (1-based, as the table lists them).
TEST(Catalogue, StructuresAsListed) {
  // One probe names a table, its expected field count, and a single 1-based field position with
  // the definition expected there.
  struct Probe {
    std::string_view table;
    std::size_t count;
    int position;
    FieldDef field;
  };
  const Probe probes[] = {
      {"bfoceg", 51, 51, {"CCW", FieldType::kCharacter, 2, 0}},
      {"bfoceg", 51, 32, {"CKSOR", FieldType::kNumeric, 2, 0}},
      {"vevo", 40, 19, {"MHLF1", FieldType::kNumeric, 5, 1}},
      {"vevo", 40, 33, {"MASH5", FieldType::kCharacter, 20, 0}},
      {"vevo", 40, 31, {"MHLF5", FieldType::kNumeric, 5, 1}},
      {"vevo", 40, 40, {"MODDAT", FieldType::kDate, 8, 0}},
      {"zvevo", 40, 2, {"VSZNEV", FieldType::kCharacter, 30, 0}},
      {"cefre", 4, 4, {"CEFL", FieldType::kNumeric, 6, 0}},
      {"cikk", 16, 15, {"ATAD", FieldType::kLogical, 1, 0}},
      {"konst", 16, 16, {"BRUDIJ", FieldType::kNumeric, 7, 2}},
      {"adoelsz", 5, 1, {"ADODATUM", FieldType::kDate, 8, 0}},
      {"divavo", 65, 8, {"CEFREP1", FieldType::kCharacter, 14, 0}},
      {"divavo", 65, 29, {"KI_HLF1", FieldType::kNumeric, 5, 1}},
      {"divavo", 65, 30, {"CEFREP2", FieldType::kCharacter, 14, 0}},
      {"divavo", 65, 49, {"V_SZ2", FieldType::kNumeric, 5, 2}},
      {"divavo", 65, 51, {"KI_HLF2", FieldType::kNumeric, 5, 1}},
      {"divavo", 65, 65, {"MEGJEGYZ", FieldType::kMemo, 10, 0}},
      {"szamla", 44, 14, {"AFAMN", FieldType::kNumeric, 13, 2}},
      {"szamla", 44, 28, {"AFA27", FieldType::kNumeric, 13, 2}},
      {"szamla", 44, 38, {"LEZAR", FieldType::kLogical, 1, 0}},
      {"szamla", 44, 44, {"SZMEGJ", FieldType::kMemo, 10, 0}},
      {"tetel", 10, 5, {"AR", FieldType::kNumeric, 14, 4}},
      {"log", 7, 7, {"UPDBF", FieldType::kCharacter, 8, 0}},
      {"osalog", 18, 13, {"VMESSAGE", FieldType::kCharacter, 97, 0}},
  };
  for (const auto& p : probes) {
    const auto& s = table_spec(p.table).structure;
    // ASSERT stops at a wrong count, before s is indexed with a position that may lie past its
    // end.
    ASSERT_EQ(s.size(), p.count) << p.table;
    EXPECT_EQ(s[p.position - 1], p.field) << p.table << " field " << p.position;
  }
}

TEST(Catalogue, EveryStructureIsWritableWithUniqueNames) {
  for (const auto& def : catalogue()) {
    // Catalogue entries with no structure are skipped; an empty string from structure_fault means
    // the structure has no fault.
    if (def.structure.empty()) continue;
    EXPECT_EQ(xbase::structure_fault(def.structure), "") << def.name;
    std::set<std::string> names;
    // The second member of set::insert is false for a name already seen, so a duplicate field name
    // fails with that name.
    for (const auto& f : def.structure) EXPECT_TRUE(names.insert(f.name).second) << f.name;
  }
}

// Results as checked: "zvevo" and upper-case "VEVO" give vevo's structure, and trailing characters
// are allowed ("szamla2", "logx"). "osalog" gets its own structure rather than log's. "fozes" and
// "param" give nullptr.
TEST(Catalogue, WantedStructureByBeginningOfName) {
  EXPECT_EQ(wanted_structure("zvevo"), &table_spec("vevo").structure);
  EXPECT_EQ(wanted_structure("VEVO"), &table_spec("vevo").structure);
  EXPECT_EQ(wanted_structure("szamla2"), &table_spec("szamla").structure);
  EXPECT_EQ(wanted_structure("osalog"), &table_spec("osalog").structure);
  EXPECT_EQ(wanted_structure("logx"), &table_spec("log").structure);
  EXPECT_EQ(wanted_structure("fozes"), nullptr);
  EXPECT_EQ(wanted_structure("param"), nullptr);
}

TEST(Catalogue, IndexKeysAsStoredAndWorkAreas) {
  const auto& vevo = table_spec("vevo");
  ASSERT_EQ(vevo.indexes.size(), 2u);
  EXPECT_EQ(vevo.indexes[0].expression, "vszkod");
  EXPECT_EQ(vevo.indexes[1].expression, "HUNGORD(vsznev)");
  EXPECT_EQ(table_spec("szamla").indexes[0].expression, "szamszam+tipus");
  // The adoelsz lookup index goes to a file named amer, is unique, has a FOR condition and is
  // marked as built on lookup.
  const auto& amer = table_spec("adoelsz").indexes[1];
  EXPECT_EQ(amer.file, "amer");
  EXPECT_TRUE(amer.unique);
  EXPECT_FALSE(amer.for_condition.empty());
  EXPECT_TRUE(amer.built_on_lookup);

  const auto tables = session_tables();
  ASSERT_EQ(tables.size(), 9u);
  // Work areas run 1 to 9 in the order session_tables returns the tables, so the fifth entry,
  // divavo, is in area 5.
  for (int area = 1; area <= 9; ++area) EXPECT_EQ(tables[area - 1]->work_area, area);
  EXPECT_EQ(tables[4]->name, "divavo");

  const Directories dirs{"/r", "/r/c/2023"};
  // bfoceg's table file lies under the first directory in a DIVAVO subdirectory, while irszam's
  // index file lies in the second directory.
  EXPECT_EQ(dirs.table_file(table_spec("bfoceg")), "/r/DIVAVO/bfoceg.dbf");
  EXPECT_EQ(dirs.index_file(table_spec("irszam"), table_spec("irszam").indexes[0]),
            "/r/c/2023/irsz1.ntx");
  // An unknown table name throws std::out_of_range.
  EXPECT_THROW(table_spec("nincs"), std::out_of_range);
}

}  // namespace
}  // namespace dz::data
