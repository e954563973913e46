#include "register/job_checks.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/document_numbers.h"
#include "register/job_layout.h"

namespace dz::reg {

using data::divavo;

namespace {

// The stored value of a date of the job; empty for a new job.
Date stored_date(session::Session& s, const data::Field<divavo, xbase::FieldType::kDate>& field) {
  const xbase::Table& t = data::table_in_area(s.data, divavo::kArea);
  if (s.menu.UJBIZ || t.eof()) return {};
  return std::get<Date>(t.get(field.name));
}

int year_of(Date d) {
  return d.year();
}

void show_return_date(session::Session& s) {
  const Date returned = s.buffer()[divavo::SZARVDAT];
  if (returned.empty()) return;
  const bool large = large_screen(s);
  const ui::KitState& v = s.screen();
  s.kit.screen().write(7, large ? 50 : 39, "visszaad.:", v.SZINK.set.standard());
  s.kit.screen().write(7, large ? 61 : 50, returned.to_string(), v.SZING.set.standard());
}

// A refused value says why.
bool refuse(session::Session& s, std::string_view why) {
  s.kit.ALU(why);
  return false;
}

bool released_on_every_line(const session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  if (b[divavo::KI_HLF1].is_zero()) return false;
  return !has_second_line(s) || !b[divavo::KI_HLF2].is_zero();
}

}  // namespace

bool has_second_line(const session::Session& s) {
  return !trim(s.buffer()[divavo::CEFREP2]).empty();
}

bool receipt_date_check(session::Session& s) {
  const Date d = s.buffer()[divavo::AVDATUM];
  const std::string& year = s.identity.MUEV;
  if (s.menu.KERES || (!d.empty() && std::to_string(year_of(d)) == year)) return true;
  return refuse(s,
                std::string("Az átvétel dátuma csak "_cp) + year + std::string(". évi lehet!"_cp));
}

bool start_date_check(session::Session& s) {
  const Date typed = s.buffer()[divavo::FKEZD1];
  const Date stored = stored_date(s, divavo::FKEZD1);
  if (typed.empty() && stored.empty()) return true;
  if (typed != stored) {
    if (!stored.empty()) return refuse(s, "A főzés kezdete már tárolva, nem módosítható!"_cp);
    const Date received = s.buffer()[divavo::AVDATUM];
    if (!received.empty() && typed < received)
      return refuse(s, "A főzés nem kezdődhet a cefre átvétele előtt!"_cp);
  }
  return SZARMIGAJ(s);
}

bool SZARMDELL(session::Session& s) {
  show_return_date(s);
  const Date typed = s.buffer()[divavo::SZARMDAT];
  if (!stored_date(s, divavo::SZARMDAT).empty() || typed.empty()) return true;
  s.kit.ALU("A számlakészítés, származási kinyomtatás és adatszolgáltatás dátuma! Kiadáskor!"_cp);
  if (released_on_every_line(s)) return true;
  return refuse(s, "A származási dátuma csak kiadott párlattal adható meg!"_cp);
}

bool release_date_check(session::Session& s) {
  if (!SZARMDELL(s)) return false;
  const Date d = s.buffer()[divavo::SZARMDAT];
  if (d.empty()) return true;
  const int year = std::stoi(s.identity.MUEV);
  if (year_of(d) == year || year_of(d) == year - 1) return true;
  return refuse(s, std::string("A származási dátuma csak "_cp) + std::to_string(year) + ". vagy " +
                       std::to_string(year - 1) + std::string(". évi lehet!"_cp));
}

bool closing_reading_check(session::Session& s, int line) {
  const data::RecordBuffer& b = s.buffer();
  const Decimal opening = line == 1 ? b[divavo::MKEZD1] : b[divavo::MKEZD2];
  const Decimal closing = line == 1 ? b[divavo::MZARO1] : b[divavo::MZARO2];
  if (closing.is_zero()) return true;
  if (opening.is_zero()) return refuse(s, "Hiányzik a mérő kezdő állása!"_cp);
  if (opening < closing) return true;
  return refuse(s, "A záró állás legyen nagyobb a kezdő állásnál!"_cp);
}

}  // namespace dz::reg
