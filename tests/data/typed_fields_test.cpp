/*
 * Checks typed field handles against the catalogue. Each table type exposes handles whose C++
 * value type follows the field's type. TypedTable reads and writes through these handles, and
 * RecordBuffer reaches through them the X-prefixed variable a field name shares across tables.
 * Concepts and static_asserts prove that a handle of another table, or a value of the wrong kind,
 * fails to compile. Run-time tests match each handle's definition and position with the catalogue,
 * require handles for every catalogued structure, keep one kind per field name, and check work
 * areas and shared buffer variables.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <map>
#include <string>
#include <utility>
#include <variant>

#include "data/catalogue.h"
#include "data/record_buffer.h"
#include "data/tables.h"
#include "data/typed_table.h"

namespace dz::data {
namespace {

using xbase::FieldDef;
using xbase::FieldType;

// A handle of another table, or a value of another kind, does not compile.
template <typename Table, typename Handle>
concept ReadableThrough = requires(const TypedTable<Table>& t, const Handle& h) {
  // The concept holds only where this index expression compiles.
  t[h];
};
template <typename Table, typename Handle, typename V>
concept WritableThrough = requires(TypedTable<Table>& t, const Handle& h, V v) {
  t.put(h, v);
};
template <typename Handle, typename V>
concept BufferableAs = requires(RecordBuffer& b, const Handle& h, V v) {
  b.set(h, v);
};

static_assert(ReadableThrough<divavo, decltype(divavo::SZARVDAT)>);
// A handle of another table is rejected, even for a field name divavo has too.
static_assert(!ReadableThrough<divavo, decltype(vevo::VSZNEV)>);
static_assert(!ReadableThrough<vevo, decltype(divavo::VSZKOD)>);
static_assert(std::same_as<decltype(std::declval<TypedTable<divavo>&>()[divavo::SZARVDAT]), Date>);
static_assert(std::same_as<decltype(std::declval<TypedTable<szamla>&>()[szamla::LEZAR]), bool>);
static_assert(std::same_as<decltype(std::declval<TypedTable<tetel>&>()[tetel::AR]), Decimal>);
// A memo field reads as std::string.
static_assert(
    std::same_as<decltype(std::declval<TypedTable<divavo>&>()[divavo::MEGJEGYZ]), std::string>);
// A character field accepts a const char*, while a date field rejects a std::string.
static_assert(WritableThrough<vevo, decltype(vevo::VSZNEV), const char*>);
static_assert(!WritableThrough<divavo, decltype(divavo::SZARVDAT), std::string>);
static_assert(!WritableThrough<divavo, decltype(vevo::VSZNEV), std::string>);
// Through a const buffer a handle yields a reference to the stored Date.
static_assert(
    std::same_as<decltype(std::declval<const RecordBuffer&>()[divavo::SZARVDAT]), const Date&>);
static_assert(BufferableAs<decltype(divavo::FHLF1), Decimal>);
static_assert(!BufferableAs<decltype(divavo::FHLF1), std::string>);

// Carries the table types as a pack, so that for_each_table can visit them without making any
// table.
template <typename... Tables>
struct TableList {};
using EveryTypedTable =
    TableList<bfoceg, vevo, cefre, cikk, konst, divavo, szamla, tetel, adoelsz, osalog, log, mero>;

// The fold expression calls the visitor's templated operator once for each table, in list order.
template <typename... Tables, typename Visit>
void for_each_table(TableList<Tables...>, Visit visit) {
  (visit.template operator()<Tables>(), ...);
}

template <typename Handle>
FieldDef definition_of(const Handle& h) {
  // The field type comes from the handle's type, while name, width and decimals are read from the
  // handle itself.
  return {std::string(h.name), Handle::type, h.width, h.decimals};
}

// Each handle against the catalogue's structure at the handle's position,
// the repeated blocks and the renamed field included.
TEST(TypedFields, HandlesMatchTheCatalogue) {
  struct Case {
    std::string_view table;
    int position;  // 1-based, as the table lists it
    FieldDef field;
    std::string_view variable;
  };
  auto of = [](const auto& h) {
    using Table = typename std::remove_cvref_t<decltype(h)>::table_type;
    // Handle positions count from 0, so 1 is added to match the table's 1-based listing.
    return Case{Table::kName, h.position + 1, definition_of(h), h.variable};
  };
  const std::pair<Case, Case> cases[] = {
      {of(divavo::SZARVDAT), {"divavo", 59, {"SZARVDAT", FieldType::kDate, 8, 0}, "XSZARVDAT"}},
      {of(divavo::CEFREP2), {"divavo", 30, {"CEFREP2", FieldType::kCharacter, 14, 0}, "XCEFREP2"}},
      {of(divavo::KI_HLF2), {"divavo", 51, {"KI_HLF2", FieldType::kNumeric, 5, 1}, "XKI_HLF2"}},
      {of(divavo::MEGJEGYZ), {"divavo", 65, {"MEGJEGYZ", FieldType::kMemo, 10, 0}, "XMEGJEGYZ"}},
      {of(vevo::VSZNEV), {"vevo", 2, {"VSZNEV", FieldType::kCharacter, 30, 0}, "XVSZNEV"}},
      {of(vevo::MHLF5), {"vevo", 31, {"MHLF5", FieldType::kNumeric, 5, 1}, "XMHLF5"}},
      {of(vevo::MODDAT), {"vevo", 40, {"MODDAT", FieldType::kDate, 8, 0}, "XMODDAT"}},
      {of(szamla::AFA27), {"szamla", 28, {"AFA27", FieldType::kNumeric, 13, 2}, "XAFA27"}},
      {of(szamla::LEZAR), {"szamla", 38, {"LEZAR", FieldType::kLogical, 1, 0}, "XLEZAR"}},
      {of(tetel::AR), {"tetel", 5, {"AR", FieldType::kNumeric, 14, 4}, "XAR"}},
      {of(cikk::KMESZ), {"cikk", 8, {"KMESZ", FieldType::kNumeric, 6, 3}, "XKMESZ"}},
      {of(konst::BRUDIJ), {"konst", 16, {"BRUDIJ", FieldType::kNumeric, 7, 2}, "XBRUDIJ"}},
      {of(adoelsz::MERO), {"adoelsz", 4, {"MERO", FieldType::kCharacter, 5, 0}, "XMERO"}},
      {of(cefre::CEFL), {"cefre", 4, {"CEFL", FieldType::kNumeric, 6, 0}, "XCEFL"}},
      {of(bfoceg::CCW), {"bfoceg", 51, {"CCW", FieldType::kCharacter, 2, 0}, "XCCW"}},
      {of(osalog::EV), {"osalog", 18, {"EV", FieldType::kCharacter, 4, 0}, "XEV"}},
      {of(log::ETIME_), {"log", 6, {"ETIME", FieldType::kCharacter, 8, 0}, "XETIME"}},
      {of(mero::MERO), {"mero", 1, {"MERO", FieldType::kCharacter, 5, 0}, "XMERO"}},
  };
  for (const auto& [got, want] : cases) {
    SCOPED_TRACE(want.field.name);
    EXPECT_EQ(got.table, want.table);
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.field, want.field);
    EXPECT_EQ(got.variable, want.variable);
    // buffer_name maps a field name to its variable; AR gives XAR.
    EXPECT_EQ(got.variable, buffer_name(got.field.name));
    const auto& structure = table_spec(got.table).structure;
    // The position is bounds-checked before the structure is indexed.
    ASSERT_LT(got.position - 1, static_cast<int>(structure.size()));
    EXPECT_EQ(structure[got.position - 1], got.field);
  }
}

// Every table the catalogue keeps a structure of has handles, in that
// structure, and the catalogue's work area is the handles' one.
TEST(TypedFields, EveryCataloguedStructureHasHandles) {
  // Starts with every catalogued table that has a structure; each typed table removes the entries
  // whose structure equals its own, and whatever is left lacks handles.
  std::map<std::string, const TableSpec*> uncovered;
  for (const auto& def : catalogue())
    if (!def.structure.empty()) uncovered[def.name] = &def;
  for_each_table(EveryTypedTable{}, [&]<typename Table>() {
    SCOPED_TRACE(Table::kName);
    EXPECT_EQ(work_area_of(Table::kName), Table::kArea);
    const xbase::Structure structure = structure_of<Table>();
    for (auto it = uncovered.begin(); it != uncovered.end();)
      it = it->second->structure == structure ? uncovered.erase(it) : std::next(it);
    for (std::size_t i = 0; i < structure.size(); ++i)
      EXPECT_EQ(stored_name(structure[i].name), structure[i].name) << i;
  });
  for (const auto& [name, def] : uncovered) ADD_FAILURE() << name << " has no handles";
}

// Fields of one name share a buffer variable, so they must hold one kind of
// value whatever their table.
TEST(TypedFields, FieldsOfOneNameHoldOneKindOfValue) {
  // A memo counts as character, since both hold text.
  auto kind = [](FieldType type) {
    return type == FieldType::kMemo ? FieldType::kCharacter : type;
  };
  std::map<std::string, std::pair<FieldType, std::string>> first;
  for (const auto& def : catalogue())
    for (const auto& f : def.structure) {
      // try_emplace keeps the kind from the first table that has the name; each later table with
      // that name is compared with it.
      const auto [it, added] = first.try_emplace(f.name, kind(f.type), def.name);
      EXPECT_EQ(it->second.first, kind(f.type))
          << f.name << " in " << def.name << " and " << it->second.second;
    }
}

TEST(TypedFields, WorkAreaOfATable) {
  // Lookup ignores case ("DIVAVO" gives 5) and gives 0 for bfoceg, zvevo and param, while a table
  // it does not know, such as fozes, throws out_of_range.
  const std::pair<std::string_view, int> cases[] = {{"vevo", 1},   {"cefre", 2},  {"DIVAVO", 5},
                                                    {"osalog", 9}, {"bfoceg", 0}, {"zvevo", 0},
                                                    {"param", 0}};
  for (const auto& [table, area] : cases) EXPECT_EQ(work_area_of(table), area) << table;
  EXPECT_THROW(work_area_of("fozes"), std::out_of_range);
}

TEST(TypedFields, BufferVariableSharedAcrossTablesAndWithItsName) {
  RecordBuffer buffer;
  // A value set through vevo's handle is read through divavo's and szamla's handles, and through
  // the lower-case name.
  buffer.set(vevo::VSZKOD, "K0042   ");
  EXPECT_EQ(buffer[divavo::VSZKOD], "K0042   ");
  EXPECT_EQ(buffer[szamla::VSZKOD], "K0042   ");
  EXPECT_EQ(buffer.text("xvszkod"), "K0042   ");

  buffer.set("xszarvdat", *Date::from_ymd(2023, 11, 3));
  EXPECT_EQ(buffer[divavo::SZARVDAT], *Date::from_ymd(2023, 11, 3));
  buffer.set(szamla::VEGOSSZ, Decimal(12));
  EXPECT_EQ(buffer.number("XVEGOSSZ"), Decimal(12));

  // XVSZNEV was never set, so reading it throws out_of_range.
  EXPECT_THROW(buffer[vevo::VSZNEV], std::out_of_range);
  buffer.set("XMODDAT", std::string("20231103"));
  // Setting by name stores the text as it is, so reading it through a date handle finds the wrong
  // alternative and throws.
  EXPECT_THROW(buffer[vevo::MODDAT], std::bad_variant_access);
}

}  // namespace
}  // namespace dz::data
