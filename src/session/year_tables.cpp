/*
 * Finds a year table by name through the work area the catalogue assigns it.
 */
#include "session/year_tables.h"

#include "data/catalogue.h"

namespace dz::session {

int work_area(std::string_view table) {
  return data::table_spec(table).work_area;
}

xbase::Table* year_table(const data::DataSession& data, std::string_view table) {
  return data.areas.table(work_area(table));
}

}  // namespace dz::session
