#include "data/catalogue.h"

#include <stdexcept>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"

namespace dz::data {
namespace {

IndexSpec kept(std::string file, std::string expression) {
  IndexSpec index;
  index.file = std::move(file);
  index.expression = std::move(expression);
  return index;
}

IndexSpec on_lookup(std::string file, std::string expression) {
  IndexSpec index = kept(std::move(file), std::move(expression));
  index.built_on_lookup = true;
  return index;
}

// A table of the year that is brought up to its structure at every start,
// kept in the structure of `Fields` under `name`.
template <typename Fields>
TableSpec checked(std::string_view name = Fields::kName, std::vector<IndexSpec> indexes = {}) {
  TableSpec def;
  def.name = std::string(name);
  def.structure = structure_of<Fields>();
  def.indexes = std::move(indexes);
  def.checked_at_start = true;
  return def;
}

// A session table in its fixed work area, with its menu context.
template <typename Table>
TableSpec in_area(std::string_view display_name, std::string key_expression,
                  std::vector<IndexSpec> indexes) {
  TableSpec def = checked<Table>(Table::kName, std::move(indexes));
  def.work_area = Table::kArea;
  def.display_name = std::string(display_name);
  def.key_expression = std::move(key_expression);
  return def;
}

// A table kept outside the program, of which only some fields are read.
TableSpec outside(std::string name, Home home, std::vector<std::string> fields_read,
                  std::vector<IndexSpec> indexes = {}) {
  TableSpec def;
  def.name = std::move(name);
  def.home = home;
  def.fields_read = std::move(fields_read);
  def.indexes = std::move(indexes);
  return def;
}

// A work table of the year directory in the structure of `Fields`, rebuilt
// whenever it is used.
template <typename Fields>
TableSpec temporary(std::string_view name, std::vector<IndexSpec> indexes = {}) {
  TableSpec def;
  def.name = std::string(name);
  def.structure = structure_of<Fields>();
  def.indexes = std::move(indexes);
  return def;
}

std::vector<TableSpec> build() {
  std::vector<TableSpec> t;
  TableSpec company = checked<bfoceg>();
  company.home = Home::kProgram;
  t.push_back(std::move(company));

  t.push_back(in_area<vevo>("Bérfőzető"_cp, "vszkod",
                            {kept("vevo", "vszkod"), kept("vevo2", "HUNGORD(vsznev)")}));
  t.push_back(checked<vevo>("zvevo"));
  t.push_back(in_area<cefre>("Cefre/párlat"_cp, "cefrep", {kept("cef", "cefrep")}));
  t.push_back(in_area<cikk>("Cikk", "cikkszam",
                            {kept("cikk1", "cikkszam"), kept("cikk2", "HUNGORD(cikknev)")}));
  t.push_back(in_area<konst>("Konstans", "konsev", {kept("kon1", "konsev")}));
  t.push_back(in_area<divavo>(
      "Főzés"_cp, "avbizszam",
      {kept("bfozav", "avbizszam"), kept("bfozbf", "vszkod"), kept("bfozsz", "szarmig")}));
  t.push_back(
      in_area<szamla>("Számlázás"_cp, "szamszam+tipus", {kept("szamla", "szamszam+tipus")}));
  t.push_back(in_area<tetel>("", "", {kept("tetel", "szamszam+tipus")}));
  // amer lists each meter number once, for the meter look-up.
  IndexSpec meters = on_lookup("amer", "mero");
  meters.for_condition = "!EMPTY(mero)";
  meters.unique = true;
  t.push_back(in_area<adoelsz>("Adóelszám"_cp, "adodatum", {kept("ado1", "adodatum"), meters}));
  t.push_back(in_area<osalog>("", "", {kept("osal1", "tqtstamp"), kept("osal2", "szamszam")}));
  t.push_back(checked<log>());

  t.push_back(outside("param", Home::kRoot,
                      {"US", "AZON", "KEPMER", "NYPORT", "KIEMEL", "LOGIN", "PASSWORD", "XMLKULCS",
                       "TECHKULCS", "ADOAZON", "KEZDD", "VEGD", "JELSZOHASH"}));
  t.push_back(outside("afakod", Home::kRoot, {"MK", "LEIRAS", "VEGE", "HVK", "VATCASE"}));
  t.push_back(outside("irszam", Home::kRoot, {"IRSZAM", "HELYSEG", "TELEPR"},
                      {on_lookup("irsz1", "irszam"), on_lookup("irsz2", "HUNGORD(helyseg)")}));
  t.push_back(
      outside("kozterj", Home::kRoot, {"KOZTERJ"}, {on_lookup("kztrj", "HUNGORD(kozterj)")}));
  t.push_back(outside("mentes", Home::kProgram,
                      {"FOLDER", "ADEV", "VDAT", "VTIME", "MDAT", "MTIME", "VUS", "VISSZOKA"}));

  t.push_back(temporary<vevo>("zsurnal"));
  t.push_back(temporary<mero>(mero::kName, {on_lookup("mer", "mero")}));
  return t;
}

}  // namespace

const std::vector<TableSpec>& catalogue() {
  static const std::vector<TableSpec> tables = build();
  return tables;
}

const TableSpec* find_table(std::string_view name) {
  const std::string wanted = lower(name);
  for (const auto& def : catalogue())
    if (def.name == wanted) return &def;
  return nullptr;
}

const TableSpec& table_spec(std::string_view name) {
  if (const TableSpec* def = find_table(name)) return *def;
  throw std::out_of_range("no table \"" + std::string(name) + "\" in the catalogue");
}

const xbase::Structure* wanted_structure(std::string_view name) {
  const std::string n = lower(name);
  // "zvevo" is the customer journal, kept in the customers' structure.
  static constexpr std::pair<std::string_view, std::string_view> kPrefixes[] = {
      {"bfoceg", "bfoceg"}, {"vevo", "vevo"},   {"zvevo", "vevo"},      {"cefre", "cefre"},
      {"cikk", "cikk"},     {"konst", "konst"}, {"adoelsz", "adoelsz"}, {"divavo", "divavo"},
      {"szamla", "szamla"}, {"tetel", "tetel"}, {"log", "log"},         {"osalog", "osalog"}};
  for (const auto& [prefix, table] : kPrefixes)
    if (n.starts_with(prefix)) return &table_spec(table).structure;
  return nullptr;
}

int work_area_of(std::string_view name) {
  return table_spec(name).work_area;
}

std::vector<const TableSpec*> session_tables() {
  std::vector<const TableSpec*> tables;
  for (int area = 1; area <= 9; ++area)
    for (const auto& def : catalogue())
      if (def.work_area == area) tables.push_back(&def);
  return tables;
}

std::filesystem::path Directories::of(Home home) const {
  switch (home) {
    case Home::kRoot:
      return root;
    case Home::kProgram:
      return program();
    case Home::kYear:
      return year;
  }
  return year;
}

std::filesystem::path Directories::table_file(const TableSpec& def) const {
  return of(def.home) / (def.name + ".dbf");
}

std::filesystem::path Directories::index_file(const TableSpec& def, const IndexSpec& index) const {
  return (index.built_on_lookup ? year : of(def.home)) / (index.file + ".ntx");
}

}  // namespace dz::data
