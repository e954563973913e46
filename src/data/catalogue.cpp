#include "data/catalogue.h"

#include <stdexcept>

#include "core/cp852.h"
#include "core/text.h"

namespace dz::data {
namespace {

using xbase::FieldDef;
using xbase::FieldType;
using xbase::Structure;

FieldDef C(std::string name, int width) {
  return {std::move(name), FieldType::kCharacter, width};
}
FieldDef N(std::string name, int width, int decimals = 0) {
  return {std::move(name), FieldType::kNumeric, width, decimals};
}
FieldDef D(std::string name) {
  return {std::move(name), FieldType::kDate, 8};
}
FieldDef L(std::string name) {
  return {std::move(name), FieldType::kLogical, 1};
}
FieldDef M(std::string name) {
  return {std::move(name), FieldType::kMemo, 10};
}

Structure bfoceg() {
  return {C("CEGNEV", 30), C("CEGNEV2", 30), C("CEGNEV3", 30), C("KONYVTAR", 10), C("IRSZAM", 4),
          C("HELY", 24),   C("KERUL", 5),    C("UT", 24),      C("KOZTERJ", 15),  C("HAZSZAM", 11),
          C("EPUL", 4),    C("LEP", 4),      C("EM", 4),       C("AJTO", 4),      C("TELEFON", 28),
          C("TELIR", 4),   C("TELEP", 24),   C("TELEPUT", 24), C("ADOSZ", 11),    C("CJOV", 14),
          C("CKISA", 1),   C("CPFEL", 1),    C("BANKSZ1", 24), C("BANK1", 32),    C("IBAN1", 4),
          C("SWIFT", 8),   C("BANKSZ2", 24), C("BANK2", 32),   C("IBAN2", 4),     C("SWIFT2", 8),
          N("CPPE", 1),    N("CKSOR", 2),    N("CPSOR", 2),    C("CATE", 1),      C("CSZIG", 1),
          N("CESOR", 2),   C("CMA", 1),      N("CSZH", 2),     C("HDRV", 1),      C("CEGYV", 17),
          C("CEVNEV", 30), C("CADORAK", 13), C("CGJEGY1", 40), C("CGJEGY2", 40),  C("CFELI", 9),
          C("EMAIL", 28),  C("KMSZ1", 76),   C("KMSZ2", 76),   C("UTEV", 4),      C("UREK", 36),
          C("CCW", 2)};
}

Structure vevo() {
  Structure s = {C("VSZKOD", 8),   C("VSZNEV", 30),  C("ADOSZAM", 10), C("HTART", 2),
                 C("IRSZAM", 4),   C("HELYSEG", 20), C("KERUL", 5),    C("UTCA", 25),
                 C("KOZTERJ", 15), C("HAZSZAM", 11), C("EPUL", 4),     C("LEP", 4),
                 C("EM", 4),       C("AJTO", 4),     C("TELEFON", 24), C("VFM", 1),
                 N("ENAP", 3),     N("NNAP", 3)};
  // Five lines of spirit distilled elsewhere this year.
  for (int line = 1; line <= 5; ++line) {
    const std::string n = std::to_string(line);
    s.push_back(N("MHLF" + n, 5, 1));
    s.push_back(N("MNHLF" + n, 5, 1));
    s.push_back(C("MASH" + n, 20));
  }
  for (FieldDef f : {C("BANKSZLA", 24), C("FOV", 1), C("KADOSZAM", 17), C("ORSZAG", 20),
                     C("VSZFOKSZ", 8), C("VSZNEV2", 30), D("MODDAT")})
    s.push_back(std::move(f));
  return s;
}

Structure cefre() {
  return {C("CEFREP", 14), C("VTSZ", 8), C("CK", 2), N("CEFL", 6)};
}

Structure cikk() {
  return {C("CIKKSZAM", 11), C("CIKKNEV", 30), C("CIKKNEV2", 30), C("CIKKNEV3", 30),
          C("ME", 3),        N("EAR", 14, 4),  N("VEJ", 1),       N("KMESZ", 6, 3),
          C("AFAKULCS", 2),  C("KSH", 5),      C("KSHKOD", 10),   C("KZV", 1),
          C("ELLG", 1),      C("ARBEV", 8),    L("ATAD"),         C("UFEV", 4)};
}

Structure konst() {
  return {C("KONSEV", 4),    C("IAVB", 12),      C("UAVB", 12),     C("AVBP", 1),
          C("ISZI", 12),     C("USZI", 12),      C("SZIP", 1),      C("ISZ", 6),
          C("USZ", 6),       C("CPLD", 1),       N("NSZADO", 7, 2), N("KSZADO", 7, 2),
          N("FOZDIJ", 7, 2), N("FOZDIJ2", 7, 2), C("UST", 1),       N("BRUDIJ", 7, 2)};
}

Structure adoelsz() {
  return {D("ADODATUM"), N("ADO", 8), C("SZOVEG", 20), C("MERO", 5), N("MORALL", 6)};
}

Structure divavo() {
  Structure s = {C("AVBIZSZAM", 12), D("AVDATUM"),     C("SZARMIG", 12), D("SZARMDAT"),
                 C("NY", 1),         C("SZAMSZAM", 6), C("VSZKOD", 8)};
  // The block of one mash line, repeated for lines 1 and 2.
  for (int line = 1; line <= 2; ++line) {
    const std::string n = std::to_string(line);
    for (FieldDef f :
         {C("CEFREP", 14), N("CEFL", 4),     D("FKEZD"),      C("FKORA", 4),    D("FVEGD"),
          C("FVORA", 4),   C("UST", 1),      C("MERO", 5),    N("MKEZD", 6),    N("MZARO", 6),
          N("FSZ", 4, 1),  N("FLIT", 3),     N("FHLF", 5, 1), N("SEMMI", 5, 1), N("VASAR", 5, 1),
          N("K_SZ", 4, 1), N("VIZ", 5, 2),   N("L_SZ", 4, 1), N("L_C", 4, 1),   N("V_SZ", 5, 2),
          N("KI_L", 5, 1), N("KI_HLF", 5, 1)}) {
      f.name += n;
      s.push_back(std::move(f));
    }
  }
  for (FieldDef f :
       {N("ERTK", 4, 1), N("KIGHLF", 5, 1), N("NIGHLF", 5, 1), N("KDVHLF", 5, 1), N("NRMHLF", 5, 1),
        N("SZESZADO", 7), N("BFOZDIJ", 7), D("SZARVDAT"), C("ESZARMI", 12), C("MEGBIZOTT", 30),
        C("TNMEGJ", 67), C("UR", 2), C("VRZ", 8), M("MEGJEGYZ")})
    s.push_back(std::move(f));
  return s;
}

Structure szamla() {
  Structure s = {C("SZAMSZAM", 6),      C("TIPUS", 2),   C("VSZKOD", 8),  N("VEGOSSZ", 13, 2),
                 C("FIZMOD", 1),        D("TELJDAT"),    D("KIBDAT"),     D("ESEDAT"),
                 N("KIFIZETVE", 12, 2), C("HSBSZAM", 6), C("HIVBIZ", 20), C("BSZ", 1),
                 C("FOSZ", 1)};
  // Net value per VAT code, in the order of the codes.
  for (const char* name : {"AFAMN", "AFAAK", "AFAAJ", "AFANF", "AFAKH", "AFAFO", "AFA0", "AFA5",
                           "AFA10", "AFA12", "AFA15", "AFA18", "AFA20", "AFA25", "AFA27"})
    s.push_back(N(name, 13, 2));
  for (FieldDef f :
       {N("SZADO", 13, 2), C("AFAFOKSZ", 8), C("DEV", 3), N("DARF", 8, 4), C("EV", 4),
        C("HONAP", 2), C("AFAEV", 4), C("AFAHO", 2), C("SZC", 1), L("LEZAR"), L("ATAD"),
        C("TELJHELY", 15), C("UR", 2), C("KDAT", 8), C("KTIM", 8), M("SZMEGJ")})
    s.push_back(std::move(f));
  return s;
}

Structure tetel() {
  return {C("SZAMSZAM", 6),  C("TIPUS", 2),    C("CIKKSZAM", 11), N("MENNYI", 10, 3),
          N("AR", 14, 4),    C("CIKKNEV", 30), C("CIKKNEV2", 30), C("CIKKNEV3", 30),
          N("ERTEK", 12, 2), C("ELLENSZLA", 8)};
}

Structure log() {
  return {C("USER", 10), D("SDATE"),    C("STIME", 8), N("POOL", 8),
          D("EDATE"),    C("ETIME", 8), C("UPDBF", 8)};
}

Structure osalog() {
  return {C("SZAMSZAM", 6), C("TIP", 1),      C("TQTSTAMP", 24), C("TRESP", 5), C("IRTSTAMP", 24),
          C("IRESP", 5),    C("TRANSID", 30), C("QRTSTAMP", 24), C("QRESP", 5), C("ISTATUS", 10),
          C("VRESULT", 5),  C("VRC", 3),      C("VMESSAGE", 97), D("UZEMZVD"),  C("UZEMZVT", 8),
          C("KDATUM", 10),  C("KIDO", 8),     C("EV", 4)};
}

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

// A table of the year that is brought up to its structure at every start.
TableSpec checked(std::string name, Structure structure, std::vector<IndexSpec> indexes = {}) {
  TableSpec def;
  def.name = std::move(name);
  def.structure = std::move(structure);
  def.indexes = std::move(indexes);
  def.checked_at_start = true;
  return def;
}

// A session table in its fixed work area, with its menu context.
TableSpec in_area(int area, std::string name, std::string_view display_name,
                  std::string key_expression, Structure structure, std::vector<IndexSpec> indexes) {
  TableSpec def = checked(std::move(name), std::move(structure), std::move(indexes));
  def.work_area = area;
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

// A work table of the year directory, rebuilt whenever it is used.
TableSpec temporary(std::string name, Structure structure, std::vector<IndexSpec> indexes = {}) {
  TableSpec def;
  def.name = std::move(name);
  def.structure = std::move(structure);
  def.indexes = std::move(indexes);
  return def;
}

std::vector<TableSpec> build() {
  std::vector<TableSpec> t;
  TableSpec company = checked("bfoceg", bfoceg());
  company.home = Home::kProgram;
  t.push_back(std::move(company));

  t.push_back(in_area(1, "vevo", "Bérfőzető"_cp, "vszkod", vevo(),
                      {kept("vevo", "vszkod"), kept("vevo2", "HUNGORD(vsznev)")}));
  t.push_back(checked("zvevo", vevo()));
  t.push_back(in_area(2, "cefre", "Cefre/párlat"_cp, "cefrep", cefre(), {kept("cef", "cefrep")}));
  t.push_back(in_area(3, "cikk", "Cikk", "cikkszam", cikk(),
                      {kept("cikk1", "cikkszam"), kept("cikk2", "HUNGORD(cikknev)")}));
  t.push_back(in_area(4, "konst", "Konstans", "konsev", konst(), {kept("kon1", "konsev")}));
  t.push_back(
      in_area(5, "divavo", "Főzés"_cp, "avbizszam", divavo(),
              {kept("bfozav", "avbizszam"), kept("bfozbf", "vszkod"), kept("bfozsz", "szarmig")}));
  t.push_back(in_area(6, "szamla", "Számlázás"_cp, "szamszam+tipus", szamla(),
                      {kept("szamla", "szamszam+tipus")}));
  t.push_back(in_area(7, "tetel", "", "", tetel(), {kept("tetel", "szamszam+tipus")}));
  // amer lists each meter number once, for the meter look-up.
  IndexSpec meters = on_lookup("amer", "mero");
  meters.for_condition = "!EMPTY(mero)";
  meters.unique = true;
  t.push_back(in_area(8, "adoelsz", "Adóelszám"_cp, "adodatum", adoelsz(),
                      {kept("ado1", "adodatum"), meters}));
  t.push_back(in_area(9, "osalog", "", "", osalog(),
                      {kept("osal1", "tqtstamp"), kept("osal2", "szamszam")}));
  t.push_back(checked("log", log()));

  t.push_back(outside("param", Home::kRoot,
                      {"US", "AZON", "KEPMER", "NYPORT", "KIEMEL", "LOGIN", "PASSWORD", "XMLKULCS",
                       "TECHKULCS", "ADOAZON", "KEZDD", "VEGD"}));
  t.push_back(outside("afakod", Home::kRoot, {"MK", "LEIRAS", "VEGE", "HVK", "VATCASE"}));
  t.push_back(outside("irszam", Home::kRoot, {"IRSZAM", "HELYSEG", "TELEPR"},
                      {on_lookup("irsz1", "irszam"), on_lookup("irsz2", "HUNGORD(helyseg)")}));
  t.push_back(
      outside("kozterj", Home::kRoot, {"KOZTERJ"}, {on_lookup("kztrj", "HUNGORD(kozterj)")}));
  t.push_back(outside("mentes", Home::kProgram,
                      {"FOLDER", "ADEV", "VDAT", "VTIME", "MDAT", "MTIME", "VUS", "VISSZOKA"}));

  t.push_back(temporary("zsurnal", vevo()));
  t.push_back(temporary("mero", {C("MERO", 5)}, {on_lookup("mer", "mero")}));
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
