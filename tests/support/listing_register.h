// A small register with every case the register listings and the excise
// statements tell apart, added to the open tables of an installation made
// without demo data (processing date 2024.03.15):
//
//   BF000001  1001  SZILVA and ALMA: two runs, printed, taxed as released
//   BF000002  1002  SZILVA: printed, released 25,4 hlf but taxed 25,0 ("??"),
//                   refers to an earlier certificate
//   BF000003  1203  KAJSZI: printed and cancelled (the only KAJSZI job)
//   BF000004  2001  ALMA and SZILVA: both runs finished, certificate not printed
//   BF000005  1001  SZILVA started, KÖRTE waiting: only the KÖRTE is open mash
//   BF000006  1002  ALMA received, nothing started
//
// The payments: 100 000 and 40 000 Ft by the processing date, 25 000 Ft
// after it; the certified tax (jobs 1 and 2) is 130 000 Ft, so 10 000 Ft
// more was paid than is due. The mash kind MEGGY has no job at all.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cp852.h"
#include "session/session.h"
#include "support/scenario.h"

namespace dz::testing {

// Fields of a record as text: dates as "yyyy.mm.dd", numbers with a point.
using TextRow = std::vector<std::pair<std::string, std::string_view>>;

// Appends a record to an open table of the session, each text turned into
// the value its field holds.
inline void add_record(session::Session& s, std::string_view table, const TextRow& fields) {
  xbase::Table& t = open_table(s, table);
  Row row;
  for (const auto& [name, text] : fields) {
    const int i = t.field_index(name);
    if (i < 0) throw std::logic_error("no field " + name + " in " + std::string(table));
    switch (t.field(i).type) {
      case xbase::FieldType::kNumeric:
        row.emplace_back(name, xbase::Value(*Decimal::parse(text)));
        break;
      case xbase::FieldType::kDate: {
        // An empty text is the empty date; anything else must read as one.
        const std::optional<Date> date =
            text.empty() ? std::optional<Date>(Date()) : Date::parse(text);
        if (!date) throw std::logic_error("not a date for " + name + ": " + std::string(text));
        row.emplace_back(name, xbase::Value(*date));
        break;
      }
      default:
        row.emplace_back(name, xbase::Value(std::string(text)));
        break;
    }
  }
  add_row(s, table, row);
}

inline void add_listing_masters(session::Session& s) {
  const std::vector<std::vector<std::string_view>> customers = {
      {"1001", "Kovács János"_cp, "Gönc"_cp, "01"},
      {"1002", "Szabó Éva"_cp, "Telkibánya"_cp, "02"},
      {"1203", "Nagy Péter"_cp, "Abaújvár"_cp, "03"},
      {"2001", "Tóth Ilona"_cp, "Hejce", "04"},
  };
  for (const auto& c : customers)
    add_record(s, "vevo", {{"VSZKOD", c[0]}, {"VSZNEV", c[1]}, {"HELYSEG", c[2]}, {"HTART", c[3]}});
  const std::vector<std::vector<std::string_view>> kinds = {
      {"SZILVA", "22089038", "03"}, {"ALMA", "22089071", "01"},  {"KÖRTE"_cp, "22089069", "02"},
      {"KAJSZI", "22089033", "04"}, {"MEGGY", "22089035", "05"},
  };
  for (const auto& k : kinds)
    add_record(s, "cefre", {{"CEFREP", k[0]}, {"VTSZ", k[1]}, {"CK", k[2]}});
}

// A run of mash line `n`: kind, mash, start and end (date and time), meter
// and readings, distilled, destroyed and bought hlf, released litres,
// strength and hlf. Empty texts leave a field blank.
inline TextRow run(int n, const std::vector<std::string_view>& v) {
  static const char* const kFields[] = {"CEFREP", "CEFL",  "FKEZD", "FKORA", "FVEGD",
                                        "FVORA",  "MERO",  "MKEZD", "MZARO", "FHLF",
                                        "SEMMI",  "VASAR", "KI_L",  "V_SZ",  "KI_HLF"};
  TextRow row;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!v[i].empty()) row.emplace_back(kFields[i] + std::to_string(n), v[i]);
  return row;
}

inline void add_job(session::Session& s, TextRow job, const std::vector<TextRow>& runs) {
  for (const TextRow& r : runs) job.insert(job.end(), r.begin(), r.end());
  add_record(s, "divavo", job);
}

inline void add_listing_register(session::Session& s) {
  add_listing_masters(s);
  add_job(s,
          {{"AVBIZSZAM", "BF000001"},
           {"AVDATUM", "2024.01.10"},
           {"VSZKOD", "1001"},
           {"SZARMIG", "SZ000001"},
           {"SZARMDAT", "2024.01.20"},
           {"NY", "I"},
           {"SZAMSZAM", "A00001"},
           {"KDVHLF", "34.4"},
           {"SZESZADO", "57342"},
           {"BFOZDIJ", "105000"}},
          {run(1, {"SZILVA", "200", "2024.01.12", "0800", "2024.01.12", "1430", "M1", "1000",
                   "1045", "22.5", "0.3", "", "40", "50", "20"}),
           run(2, {"ALMA", "150", "2024.01.13", "0900", "2024.01.13", "1300", "M1", "1045", "1080",
                   "15.2", "", "0.5", "30", "48", "14.4"})});
  add_job(s,
          {{"AVBIZSZAM", "BF000002"},
           {"AVDATUM", "2024.01.15"},
           {"VSZKOD", "1002"},
           {"SZARMIG", "SZ000002"},
           {"SZARMDAT", "2024.01.18"},
           {"NY", "I"},
           {"SZAMSZAM", "A00002"},
           {"KDVHLF", "20"},
           {"NRMHLF", "5"},
           {"SZESZADO", "72658"},
           {"BFOZDIJ", "78000"},
           {"ESZARMI", "SZ000099"}},
          {run(1, {"SZILVA", "300", "2024.01.16", "0730", "2024.01.16", "1600", "M2", "2000",
                   "2065", "30.1", "", "", "52", "48.8", "25.4"})});
  add_job(s,
          {{"AVBIZSZAM", "BF000003"},
           {"AVDATUM", "2024.01.20"},
           {"VSZKOD", "1203"},
           {"SZARMIG", "SZ000003"},
           {"SZARMDAT", "2024.01.25"},
           {"NY", "I"},
           {"SZAMSZAM", "A00003"},
           {"KDVHLF", "9"},
           {"SZESZADO", "15003"},
           {"BFOZDIJ", "30000"},
           {"SZARVDAT", "2024.02.01"}},
          {run(1, {"KAJSZI", "100", "2024.01.21", "0800", "2024.01.21", "1200", "M1", "1080",
                   "1100", "9", "", "", "20", "45", "9"})});
  add_job(s,
          {{"AVBIZSZAM", "BF000004"},
           {"AVDATUM", "2024.02.05"},
           {"VSZKOD", "2001"},
           {"SZARMIG", "SZ000004"},
           {"KDVHLF", "20.6"},
           {"SZESZADO", "34339"},
           {"BFOZDIJ", "45000"}},
          {run(1, {"ALMA", "120", "2024.02.06", "0800", "2024.02.06", "1500", "M2", "2065", "2090",
                   "12.8", "", "", "25", "50", "12.5"}),
           run(2, {"SZILVA", "80", "2024.02.07", "0800", "2024.02.07", "1100", "M2", "2090", "2108",
                   "8.3", "", "", "18", "45", "8.1"})});
  add_job(s,
          {{"AVBIZSZAM", "BF000005"},
           {"AVDATUM", "2024.03.01"},
           {"VSZKOD", "1001"},
           {"SZARMIG", "SZ000005"}},
          {run(1, {"SZILVA", "250", "2024.03.02", "0800"}), run(2, {"KÖRTE"_cp, "90"})});
  add_job(s, {{"AVBIZSZAM", "BF000006"}, {"AVDATUM", "2024.03.10"}, {"VSZKOD", "1002"}},
          {run(1, {"ALMA", "180"})});

  add_record(s, "adoelsz",
             {{"ADODATUM", "2024.02.10"},
              {"ADO", "100000"},
              {"SZOVEG", "januári adó"_cp},
              {"MERO", "M1"},
              {"MORALL", "1100"}});
  add_record(s, "adoelsz",
             {{"ADODATUM", "2024.03.20"}, {"ADO", "25000"}, {"SZOVEG", "márciusi adó"_cp}});
  add_record(s, "adoelsz",
             {{"ADODATUM", "2024.03.05"},
              {"ADO", "40000"},
              {"SZOVEG", "februári adó"_cp},
              {"MERO", "M2"},
              {"MORALL", "2108"}});
}

}  // namespace dz::testing
