/*
 * Finds where an open table file keeps a field of the expected kind, and names the table and field
 * in the error for a field it lacks.
 */
#include "data/typed_table.h"

#include <stdexcept>
#include <string>

namespace dz::data {

int position_in(const xbase::Table& table, const FieldSpec& field) {
  const int at = table.field_index(field.name);
  // A field with the right name but another type counts as missing, just like a name field_index
  // does not find.
  return at >= 0 && table.field(at).type == field.type ? at : -1;
}

void throw_missing_field(std::string_view table, std::string_view field) {
  throw std::out_of_range("table " + std::string(table) + " has no field " + std::string(field) +
                          " of the kind the program expects");
}

}  // namespace dz::data
