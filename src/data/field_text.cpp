#include "data/field_text.h"

#include "core/text.h"

namespace dz::data {

std::string field_text(const xbase::RecordSource& record, std::string_view field) {
  const int i = record.field_index(field);
  if (i < 0) return {};
  return std::string(record.raw(i));
}

std::string trimmed_text(const xbase::RecordSource& record, std::string_view field) {
  return std::string(trim(field_text(record, field)));
}

Date field_date(const xbase::Table& table, std::string_view field) {
  if (table.field_index(field) < 0) return {};
  const xbase::Value v = table.get(field);
  const Date* d = std::get_if<Date>(&v);
  return d ? *d : Date{};
}

}  // namespace dz::data
