/*
 * Builds the session: the constructor fills the values that are the same for every run,
 * set_context points the current-table variables and the selected work area at one catalogue
 * table, and the street-line helpers join an address record's trimmed fields into one line.
 * session_hooks holds one set of late-filled steps for the whole process.
 */
#include "app/session.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"

namespace dz::app {

namespace {

// The values that are the same for every run; the start-up sets the rest.
void set_fixed_values(Session& s) {
  s.VERZIO = "V02. 02";
  s.IVERZIO = s.VERZIO;
  s.PROGNEV = "Durezezi";
  s.OSAV = "3.0";
  s.CVIDA = "100101";
  // Built from CVIDA and the first four characters of VERZIO, so both must be set above it; with
  // VERZIO "V02. 02" the tail is "V02.".
  s.ENTPRV = "Program: Velorin Kft. Durezezi  " + s.CVIDA + " " + s.VERZIO.substr(0, 4);
  s.LUDAT = *Date::parse("2010.09.27");
  s.ISMETSZ = " Nincs elküldve! Ismételni 24/48 órán belül!"_cp;
  s.OSASZOV = "OSA kezelés"_cp;

  // Picture masks.
  s.PCEF = std::string(14, 'A');
  s.PI = "@R! XXXXXXXXXXX ";
  s.PSZ = "@K! X99999";
  s.PADO = "@R 99999999-9-99";
  s.PBSZ16 = "@R 99999999-99999999";
  // PBSZ is PBSZ16 with a third group of eight digits; the PZ masks below likewise reuse their
  // plain mask, so each must follow it.
  s.PBSZ = s.PBSZ16 + "-99999999";
  s.P2 = "99";
  s.P21 = "@E 99.9";
  s.PZ21 = "@EZ 99.9";
  s.P22 = "@E 99.99";
  s.PZ22 = "@EZ 99.99";
  s.P3 = "999";
  s.PZ3 = "@Z " + s.P3;
  s.P31 = "@E 999.9";
  s.PZ31 = "@EZ 999.9";
  s.P4 = "9999";
  s.PZ4 = "@Z " + s.P4;
  s.P41 = "@E 9999.9";
  s.P42 = "@E 9999.99";
  s.P5 = "99999";
  s.P51 = "@E 99999.9";
  s.PZ52 = "@ZE 99999.99";
  s.P53 = "@E 999999.99";
  s.PMI = "@ZE 999,999.99";
  s.PDMI = "@Z 999,999.99";
  s.P6 = "999999";
  s.PZ6 = "@Z " + s.P6;
  s.P61 = "@E 999999.9";
  s.P7 = "9999999";
  s.P8 = "99999999";
  s.P9 = "999999999";
  s.PE9 = "@E 999,999,999";
  s.PZE9 = "@EZ 999,999,999";
  s.P92 = "@E 999999999.99";
  s.PZ92 = "@EZ 999999999.99";
  s.P10 = "9999999999";
  s.PKI = "@E 999,999,999.99";
  s.PEAKI = "@E 999999999.99";

  // Printer control strings (Epson ESC/P).
  s.CONDENSBE = "\x0F";
  s.CONDENSKI = "\x12";
  s.ELITBE = "\x1BM";
  s.ELITKI = "\x1BP";
  s.DUPBE = "\x0E";
  s.DUPKI = "\x14";
  s.FV = "│"_cp;
  s.VV = "─"_cp;
  s.NL = "\r\n";

  // Value lists.
  s.KFIZMOD = {std::string("P  készpénz  "_cp), std::string("A  átutalás"_cp),
               std::string("V  bankkártya"_cp)};
  s.FIZMODOK.clear();
  // One letter per payment mode, the first of each KFIZMOD entry: the three entries give "PAV".
  // Clearing first keeps a second call from doubling it.
  for (const auto& entry : s.KFIZMOD) s.FIZMODOK += entry.substr(0, 1);
  s.KTIPUS = {std::string("V   vevő        "_cp), std::string("VU  vevő stornó "_cp)};
  s.KKSH = {"Vtsz ", "SZJ  "};
  s.KKZV = {"    nem  ", "I   igen "};
  s.KELLG = {"    nem  ", "I   igen "};
  s.TOMBOS = "fizmod,vfm,ksh,afakulcs,ellg,kzv,tipus,";
  s.NAFASZ = ",5 ,18,27,";

  static constexpr std::pair<const char*, std::string_view> kUnits[] = {
      {"PIECE", ",DB,"},        {"KILOGRAM", ",KG,"},    {"TON", ",T,"},
      {"KWH", ",KWH,"},         {"DAY", ",NAP,"},        {"HOUR", ",ÓRA,"_cp},
      {"MINUTE", ",PERC,"},     {"MONTH", ",HÓ,"_cp},    {"LITER", ",L,"},
      {"KILOMETER", ",KM,"},    {"CUBIC_METER", ",M3,"}, {"METER", ",M,"},
      {"LINEAR_METER", ",FM,"}, {"CARTON", ",CARTON,"},  {"PACK", ",DOB,"}};
  // The loop runs over units, so kUnits must hold at least as many entries as the array; both have
  // 15.
  for (std::size_t i = 0; i < s.units.size(); ++i)
    s.units[i] = UnitCode{kUnits[i].first, std::string(kUnits[i].second)};

  // Fixed settings.
  s.ATEKI = "U";
  s.PLSZI = "N";
  s.MATAT = "Más matat itt! "_cp;
  s.MATATSZ = "Más matat itt!"_cp;
  s.MATATJA = "Más matatja!  "_cp;
}

std::string field_text(const xbase::RecordSource& record, std::string_view name) {
  const int i = record.field_index(name);
  // A field the record lacks yields an empty part, which street_line then leaves out.
  if (i < 0) return {};
  return std::string(trim(record.raw(i)));
}

StreetParts parts_of(const xbase::RecordSource& record, std::string_view street_field) {
  StreetParts p;
  p.street = field_text(record, street_field);
  p.kind = field_text(record, "KOZTERJ");
  p.house = field_text(record, "HAZSZAM");
  p.building = field_text(record, "EPUL");
  p.staircase = field_text(record, "LEP");
  p.floor = field_text(record, "EM");
  p.door = field_text(record, "AJTO");
  return p;
}

}  // namespace

Session::Session(term::Console& console) : kit(console) {
  set_fixed_values(*this);
}

Session::~Session() = default;

void Session::set_context(int area) {
  // The first catalogue table on that work area sets all four context values; with no match they
  // keep their previous values, but the area is still selected.
  for (const data::TableSpec* def : data::session_tables()) {
    if (def->work_area != area) continue;
    ALLOMANY = area;
    AKTALL = def->name;
    AKTNEV = def->display_name;
    AKTIND = def->key_expression;
    break;
  }
  data.areas.select(area);
}

SessionHooks& session_hooks() {
  // A function-local static: one instance, built on the first call and shared by every caller.
  static SessionHooks hooks;
  return hooks;
}

std::string street_line(const StreetParts& p) {
  std::string line = p.street;
  if (!p.kind.empty()) line += " " + p.kind;
  if (!p.house.empty()) {
    line += " " + p.house;
    // A house number gets a closing dot only when it has none and no building or staircase
    // follows: street "Fő", kind "utca", house "12" give "Fő utca 12."; with building "A" and
    // staircase "B" the line is "Fő utca 12/A B lép.".
    if (p.house.find('.') == std::string::npos && p.building.empty() && p.staircase.empty())
      line += ".";
  }
  if (!p.building.empty()) line += "/" + p.building;
  if (!p.staircase.empty()) {
    if (p.building.empty())
      line += "/" + p.staircase;
    else
      line += " " + p.staircase + std::string(" lép."_cp);
  }
  if (!p.floor.empty()) line += " " + p.floor;
  // The door follows the floor after a slash, or after a space when there is no floor: floor "2"
  // and door "5" add " 2/5".
  if (!p.door.empty()) line += (p.floor.empty() ? " " : "/") + p.door;
  return line;
}

std::string KOZCUT(const xbase::RecordSource& record) {
  return street_line(parts_of(record, "UT"));
}

std::string KOZUTCA(const xbase::RecordSource& record) {
  return street_line(parts_of(record, "UTCA"));
}

}  // namespace dz::app
