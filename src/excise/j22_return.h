// The J22 excise return of one day: the form's fields for the jobs whose
// certificate of origin bears the day, one sheet per job. Plain values in,
// the form out; the register is read by NAV_J22.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "excise/form_import.h"
#include "session/company.h"

namespace dz::excise {

// The count field of the form has two digits.
inline constexpr int kMostJobsOfAReturn = 99;

// The customer's part of a sheet, trimmed.
struct J22Customer {
  std::string ADOSZAM, VSZNEV, IRSZAM, HELYSEG, UTCA, KOZTERJ, HAZSZAM;
};

// One mash line of a job (CEFREP1 ... KI_HLF1 or the same of line 2).
struct J22Run {
  std::string CEFREP;  // trimmed
  Decimal CEFL;
  Decimal V_SZ, KI_L, KI_HLF;
  Date FKEZD, FVEGD;
  std::string FKORA, FVORA;  // "hhmm" as stored
  std::string MERO;          // trimmed
  Decimal MKEZD, MZARO;
};

struct J22Job {
  std::string SZARMIG;  // as stored
  Date SZARMDAT;
  J22Customer customer;
  std::vector<J22Run> runs;  // line 1, and line 2 when its mash kind is set
  Decimal KIGHLF, KDVHLF, NRMHLF;
  // The certificate came back (SZARVDAT set): the job is on its sheet all
  // the same, and the user handles the storno in the form filler.
  bool returned = false;
};

// The company's part that the return needs besides the Company record.
struct J22Filer {
  const session::Company& company;
  std::string FHADOAZ;
};

// The form of the day. The jobs come in the order of their sheets; there
// are at most kMostJobsOfAReturn of them.
FormImport j22_form(const J22Filer& filer, Date day, const std::vector<J22Job>& jobs);

// The file name: the company's directory name, the day's month and day.
std::string j22_file_name(std::string_view CKONYVTAR, Date day);

// What the user is told of a job whose certificate came back.
std::string storno_message(const J22Job& job);

}  // namespace dz::excise
