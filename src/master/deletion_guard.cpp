#include "master/deletion_guard.h"

#include <functional>

#include "core/cp852.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "master/record_form.h"
#include "master/table_place.h"
#include "session/year_tables.h"

namespace dz::master {

namespace {

using Uses = std::function<bool(const xbase::Table&)>;

// Whether some undeleted record of the year's table `name` satisfies `uses`;
// the table stands where it stood afterwards.
bool any_record(session::Session& s, std::string_view name, const Uses& uses) {
  xbase::Table* table = session::year_table(s.data, name);
  if (!table) return false;
  TablePlace place(*table);
  for (std::uint32_t r = 1; r <= table->record_count(); ++r) {
    table->go_to(r);
    if (!table->deleted() && uses(*table)) return true;
  }
  return false;
}

Uses field_equals(std::string_view field, std::string value) {
  return [field, value = std::move(value)](const xbase::Table& t) {
    return data::field_text(t, field) == value;
  };
}

std::optional<std::string> customer_in_use(session::Session& s) {
  const std::string code = s.buffer()[data::vevo::VSZKOD];
  if (any_record(s, "divavo", field_equals(data::divavo::VSZKOD.name, code)))
    return std::string("A bérfőzető szerepel a főzések között, nem törölhető!"_cp);
  if (any_record(s, "szamla", field_equals(data::szamla::VSZKOD.name, code)))
    return std::string("A bérfőzető szerepel a számlákon, nem törölhető!"_cp);
  return std::nullopt;
}

std::optional<std::string> mash_kind_in_use(session::Session& s) {
  const std::string kind = s.buffer()[data::cefre::CEFREP];
  const Uses either = [kind](const xbase::Table& t) {
    return data::field_text(t, data::divavo::CEFREP1.name) == kind ||
           data::field_text(t, data::divavo::CEFREP2.name) == kind;
  };
  if (any_record(s, "divavo", either))
    return std::string("A cefre/párlat szerepel a főzések között, nem törölhető!"_cp);
  return std::nullopt;
}

std::optional<std::string> year_has_documents(session::Session& s) {
  const Uses any = [](const xbase::Table&) { return true; };
  if (any_record(s, "divavo", any) || any_record(s, "szamla", any))
    return std::string("Az évben már van főzés vagy számla, nem törölhető!"_cp);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> why_not_deletable(session::Session& s) {
  switch (s.menu.ALLOMANY) {
    case kCustomers:
      return customer_in_use(s);
    case kMashKinds:
      return mash_kind_in_use(s);
    case kConstants:
      return year_has_documents(s);
    default:
      return std::nullopt;
  }
}

}  // namespace dz::master
