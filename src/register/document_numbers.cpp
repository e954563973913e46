#include "register/document_numbers.h"

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "master/table_place.h"
#include "register/numbering.h"

namespace dz::reg {

using data::divavo;
using data::konst;

namespace {

// The register's orders: receipt numbers first, certificate numbers third.
constexpr int kReceiptOrder = 1;
constexpr int kCertificateOrder = 3;

xbase::Table& register_table(session::Session& s) {
  return data::table_in_area(s.data, divavo::kArea);
}

NumberShape shape_of(const session::Session& s, Series series) {
  NumberShape shape;
  const session::YearConstants& y = s.year;
  shape.length = series == Series::kReceipt ? y.ABH : y.SBH;
  shape.prefix = series == Series::kReceipt ? y.ABB : y.SBB;
  return shape;
}

std::string first_of(const session::Session& s, Series series) {
  return s.buffer()[series == Series::kReceipt ? konst::IAVB : konst::ISZI];
}

std::string last_of(const session::Session& s, Series series) {
  return s.buffer()[series == Series::kReceipt ? konst::UAVB : konst::USZI];
}

// The next number of the series after the highest one stored; the index
// gives it without reading the register.
std::string next_of(session::Session& s, Series series) {
  xbase::Table& t = register_table(s);
  std::string highest;
  {
    master::TablePlace place(t);
    t.set_filter({});
    t.set_order(series == Series::kReceipt ? kReceiptOrder : kCertificateOrder);
    t.go_bottom();
    if (!t.eof())
      highest = data::field_text(
          t, series == Series::kReceipt ? divavo::AVBIZSZAM.name : divavo::SZARMIG.name);
  }
  return next_number(highest, first_of(s, series), shape_of(s, series));
}

// The stored value of a field of the job; empty for a new job.
std::string stored(session::Session& s, std::string_view field) {
  if (s.menu.UJBIZ) return {};
  const xbase::Table& t = register_table(s);
  if (t.eof()) return {};
  return data::field_text(t, field);
}

bool stored_start(session::Session& s) {
  if (s.menu.UJBIZ || register_table(s).eof()) return false;
  return !std::get<Date>(register_table(s).get(divavo::FKEZD1.name)).empty();
}

// A typed number for an empty stored one: only the next number will do.
bool only_the_next(session::Session& s, Series series, std::string_view typed) {
  const std::string next = next_of(s, series);
  if (beyond_range(next, last_of(s, series))) {
    s.kit.ALU(beyond_range_message(typed));
    return false;
  }
  if (trim(typed) == next) return true;
  s.kit.ALU(next + std::string(" a következő!"_cp));
  return false;
}

int certificate_column(const session::Session& s) {
  return s.screen().MXS > 24 ? 60 : 48;
}

void show_certificate_number(session::Session& s) {
  const std::string& number = s.buffer()[divavo::SZARMIG];
  s.kit.screen().write(6, certificate_column(s), format(xbase::Value(number), s.year.PSZI),
                       s.screen().SZING.set.standard());
}

}  // namespace

void BIZSZERK(session::Session& s) {
  const NumberShape receipt = number_shape(s.buffer()[konst::IAVB]);
  const NumberShape certificate = number_shape(s.buffer()[konst::ISZI]);
  session::YearConstants& y = s.year;
  y.ABH = receipt.length;
  y.ABB = receipt.prefix;
  y.PAVB = receipt.mask;
  y.SBH = certificate.length;
  y.SBB = certificate.prefix;
  y.PSZI = certificate.mask;
}

void KOVET(session::Session& s, Series series) {
  if (series == Series::kCertificate && !trim(stored(s, divavo::SZARMIG.name)).empty()) return;
  const std::string next = next_of(s, series);
  if (beyond_range(next, last_of(s, series))) {
    s.kit.ALU(beyond_range_message(next));
    return;
  }
  const auto& field = series == Series::kReceipt ? divavo::AVBIZSZAM : divavo::SZARMIG;
  s.buffer().set(field, pad_right(next, static_cast<std::size_t>(field.width)));
}

void propose_certificate_number(session::Session& s) {
  KOVET(s, Series::kCertificate);
}

bool AVBIZELL(session::Session& s) {
  const std::string typed = s.buffer()[divavo::AVBIZSZAM];
  const std::string before = stored(s, divavo::AVBIZSZAM.name);
  if ((trim(typed).empty() && s.menu.KERES) || typed == before) return true;
  // An emptied number is refused as any other wrong one, naming the right one.
  if (trim(before).empty()) return only_the_next(s, Series::kReceipt, typed);
  s.kit.ALU(std::string(trim(before)) + std::string(" a tárolt!"_cp));
  return false;
}

bool SZARMIGELL(session::Session& s) {
  const std::string typed = s.buffer()[divavo::SZARMIG];
  const std::string before = stored(s, divavo::SZARMIG.name);
  const bool no_start = s.buffer()[divavo::FKEZD1].empty();
  if ((trim(typed).empty() && no_start) || typed == before) return true;
  const bool job_stored = !trim(stored(s, divavo::AVBIZSZAM.name)).empty();
  if (job_stored && trim(before).empty() && !trim(typed).empty())
    return only_the_next(s, Series::kCertificate, typed);
  if (!trim(before).empty()) {
    s.kit.screen().write(7, certificate_column(s), before, s.screen().SZING.set.standard());
    s.kit.ALU(std::string(trim(before)) + std::string(" a tárolt!"_cp));
    return false;
  }
  return true;
}

bool SZARMIGAJ(session::Session& s) {
  const bool started = stored_start(s) || !s.buffer()[divavo::FKEZD1].empty();
  if (started && trim(stored(s, divavo::SZARMIG.name)).empty()) {
    KOVET(s, Series::kCertificate);
    if (!trim(s.buffer()[divavo::SZARMIG]).empty()) show_certificate_number(s);
  }
  return true;
}

}  // namespace dz::reg
