/*
 * Tests how open_indexes treats a table's index files. Missing files are built in catalogue order,
 * and a matching file is left untouched. A file is rebuilt when its key, alias, FOR condition,
 * uniqueness, key width, contents, record count or upper-case file name is wrong. The fixture
 * fills vevo with three records whose codes and names sort differently, so each index's order can
 * be read back and checked.
 */
#include "data/indexes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string_view>

#include "core/cp852.h"
#include "core/file_names.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "data/catalogue.h"
#include "data_fixture.h"
#include "xbase/ntx_index.h"

namespace dz::data {
namespace {

using namespace testing;

// Puts `expression` into the header of an index as another program would
// have written it.
void store_expression(const fs::path& ntx, std::string_view expression) {
  // Opened for both reading and writing, so that only the key field changes and the rest of the
  // file stays as it is.
  std::fstream f(ntx, std::ios::in | std::ios::out | std::ios::binary);
  // Pads the expression with zero bytes to a 256-byte field, so no tail of the earlier expression
  // remains.
  const std::string field = std::string(expression) + std::string(256 - expression.size(), '\0');
  f.seekp(22);
  f.write(field.data(), static_cast<std::streamsize>(field.size()));
}

class Indexes : public ::testing::Test {
 protected:
  void SetUp() override {
    make_table(dir / "vevo.dbf", table_spec("vevo").structure,
               {{{"VSZKOD", std::string("K3")}, {"VSZNEV", std::string("Béla"_cp)}},
                {{"VSZKOD", std::string("K1")}, {"VSZNEV", std::string("Ábel"_cp)}},
                {{"VSZKOD", std::string("K2")}, {"VSZNEV", std::string("Azur"_cp)}}});
  }
  std::unique_ptr<xbase::Table> opened() {
    auto t = open_table(dir / "vevo.dbf");
    open_indexes(*t, table_spec("vevo"));
    return t;
  }
  // Lists the trimmed first field, which holds the codes, of each record in the order that index
  // number `order` gives.
  std::vector<std::string> codes_in_order(xbase::Table& t, int order) {
    t.set_order(order);
    std::vector<std::string> codes;
    for (t.go_top(); !t.eof(); t.skip()) codes.emplace_back(trim_right(t.raw(0)));
    return codes;
  }

  TempDir dir;
};

TEST_F(Indexes, MissingIndexesAreBuiltInCatalogueOrder) {
  auto t = opened();
  ASSERT_EQ(t->index_count(), 2u);
  EXPECT_EQ(t->order(), 1);
  EXPECT_EQ(t->index(2)->expression(), "HUNGORD(vsznev)");
  // Order 1 sorts by code: K1, K2, K3. Order 2 sorts by HUNGORD of the name, where Azur comes
  // before Ábel before Béla, giving K2, K1, K3.
  EXPECT_EQ(codes_in_order(*t, 1), (std::vector<std::string>{"K1", "K2", "K3"}));
  EXPECT_EQ(codes_in_order(*t, 2), (std::vector<std::string>{"K2", "K1", "K3"}));
  EXPECT_TRUE(fs::exists(dir / "vevo.ntx"));
  EXPECT_TRUE(fs::exists(dir / "vevo2.ntx"));
}

TEST_F(Indexes, SoundMatchingIndexIsUsedAsItIs) {
  opened();
  const std::string bytes = read_bytes(dir / "vevo2.ntx");
  // Both the bytes and the modification time are compared, so even rewriting identical contents
  // would fail the test.
  const auto mtime = fs::last_write_time(dir / "vevo2.ntx");
  auto t = opened();
  EXPECT_EQ(read_bytes(dir / "vevo2.ntx"), bytes);
  EXPECT_EQ(fs::last_write_time(dir / "vevo2.ntx"), mtime);
}

// Whatever is wrong with the file, it is rebuilt and then sound.
TEST_F(Indexes, UntrustedIndexesAreRebuilt) {
  const auto& def = table_spec("vevo");
  // Each case spoils vevo2.ntx with the table open. Leaving the inner block closes the table
  // before opened() runs.
  const struct {
    const char* what;
    std::function<void(xbase::Table&)> spoil;
  } cases[] = {
      {"other key", [&](xbase::Table& t) { t.create_index(dir / "vevo2.ntx", "vsznev"); }},
      {"another table's alias",
       [&](xbase::Table& t) {
         t.create_index(dir / "vevo2.ntx", "HUNGORD(vsznev)");
         // Indexes are closed first, so that the table's own index writes cannot overwrite the
         // changed header.
         t.close_indexes();
         store_expression(dir / "vevo2.ntx", "HUNGORD(SZAMLA->VSZNEV)");
       }},
      {"FOR condition",
       [&](xbase::Table& t) {
         t.create_index(dir / "vevo2.ntx", "HUNGORD(vsznev)", "!EMPTY(vszkod)");
       }},
      {"unique",
       [&](xbase::Table& t) { t.create_index(dir / "vevo2.ntx", "HUNGORD(vsznev)", {}, true); }},
      {"garbage",
       [&](xbase::Table&) { std::ofstream(dir / "vevo2.ntx", std::ios::trunc) << "nem index"; }},
      {"upper-case name",
       [&](xbase::Table& t) {
         t.create_index(dir / "vevo2.ntx", "vszkod");
         t.close_indexes();
         // Through another name: Wine renames no file to its own name in
         // other letters.
         fs::rename(dir / "vevo2.ntx", dir / "other.ntx");
         fs::rename(dir / "other.ntx", dir / "VEVO2.NTX");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto t = open_table(dir / "vevo.dbf");
      c.spoil(*t);
    }
    auto t = opened();
    ASSERT_EQ(t->index_count(), 2u);
    // index_matches then confirms the rebuilt file fits the catalogue's second index definition.
    EXPECT_TRUE(index_matches(dir / "vevo2.ntx", def.indexes[1], *t));
    EXPECT_EQ(codes_in_order(*t, 2), (std::vector<std::string>{"K2", "K1", "K3"}));
    // One file of that name, whatever the case of its letters.
    EXPECT_EQ(std::count_if(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                            [](const fs::directory_entry& e) {
                              return file_name_lower(path_utf8(e.path().filename())) == "vevo2.ntx";
                            }),
              1);
  }
}

// Another program may store the catalogue's key in its own spelling.
TEST_F(Indexes, SameKeyWrittenOtherwiseIsUsedAsItIs) {
  // Upper case, the table's own alias with spaces, and a FIELD-> prefix must each be accepted as
  // the catalogue's HUNGORD(vsznev).
  for (const char* stored :
       {"HUNGORD(VSZNEV)", "HUNGORD( vevo->vsznev )", "hungord(FIELD->VSZNEV)"}) {
    SCOPED_TRACE(stored);
    {
      auto t = open_table(dir / "vevo.dbf");
      t->create_index(dir / "vevo2.ntx", "HUNGORD(vsznev)");
      t->close_indexes();
      store_expression(dir / "vevo2.ntx", stored);
    }
    const std::string bytes = read_bytes(dir / "vevo2.ntx");
    auto t = opened();
    // The stored spelling is kept as it was. The bytes compared after reset show the file was not
    // rewritten.
    EXPECT_EQ(t->index(2)->expression(), stored);
    EXPECT_EQ(codes_in_order(*t, 2), (std::vector<std::string>{"K2", "K1", "K3"}));
    // Closes the table first, so that any write made on closing would show in the compared bytes.
    t.reset();
    EXPECT_EQ(read_bytes(dir / "vevo2.ntx"), bytes);
  }
}

// A program that does not know our indexes appends without them.
TEST_F(Indexes, IndexShortOfAppendedRecordsIsRebuilt) {
  opened();
  // append_rows adds a record without the indexes open, so vevo.ntx stays one record short.
  append_rows(dir / "vevo.dbf",
              {{{"VSZKOD", std::string("K0")}, {"VSZNEV", std::string("Cecil")}}});
  {
    auto unindexed = open_table(dir / "vevo.dbf");
    EXPECT_FALSE(index_matches(dir / "vevo.ntx", table_spec("vevo").indexes[0], *unindexed));
  }
  auto t = opened();
  EXPECT_EQ(codes_in_order(*t, 1), (std::vector<std::string>{"K0", "K1", "K2", "K3"}));
  // Under HUNGORD, Cecil sorts after Béla, so K0 comes last in order 2 while it comes first by
  // code in order 1.
  EXPECT_EQ(codes_in_order(*t, 2), (std::vector<std::string>{"K2", "K1", "K3", "K0"}));
}

TEST_F(Indexes, KeyOfAnotherWidthIsRebuilt) {
  opened();
  // The same expression over a narrower field gives shorter keys.
  xbase::Structure narrow = table_spec("vevo").structure;
  // The second field narrows to 20, and make_table recreates vevo.dbf over the old file with that
  // structure.
  narrow[1].width = 20;
  make_table(dir / "vevo.dbf", narrow, {{{"VSZNEV", std::string("Azur")}}});
  auto t = open_table(dir / "vevo.dbf");
  EXPECT_FALSE(index_matches(dir / "vevo2.ntx", table_spec("vevo").indexes[1], *t));
  open_indexes(*t, table_spec("vevo"));
  // The rebuilt key takes the field's new width of 20.
  EXPECT_EQ(t->index(2)->key_size(), 20);
}

TEST_F(Indexes, LookupIndexIsBuiltInTheGivenDirectory) {
  // Meters M1, blank, M1 and M0. amer is unique with a FOR condition, so walking it yields only M0
  // and M1.
  make_table(dir / "adoelsz.dbf", table_spec("adoelsz").structure,
             {{{"MERO", std::string("M1")}},
              {{"MERO", std::string("")}},
              {{"MERO", std::string("M1")}},
              {{"MERO", std::string("M0")}}});
  TempDir year;
  auto t = open_table(dir / "adoelsz.dbf");
  open_indexes(*t, table_spec("adoelsz"));
  // open_indexes keeps only the first index. The lookup index is built separately by
  // build_lookup_index in the directory it is given, here year.
  EXPECT_EQ(t->index_count(), 1u);  // amer is not kept
  build_lookup_index(*t, table_spec("adoelsz").indexes[1], year.path());
  ASSERT_TRUE(fs::exists(year / "amer.ntx"));
  std::vector<std::string> meters;
  for (t->go_top(); !t->eof(); t->skip()) meters.emplace_back(trim_right(t->raw(3)));
  EXPECT_EQ(meters, (std::vector<std::string>{"M0", "M1"}));
}

}  // namespace
}  // namespace dz::data
