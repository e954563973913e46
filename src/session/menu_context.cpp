#include "session/menu_context.h"

#include "data/catalogue.h"

namespace dz::session {

void MenuContext::set_context(data::DataSession& data, std::string_view table) {
  const data::TableSpec& spec = data::table_spec(table);
  ALLOMANY = spec.work_area;
  AKTALL = spec.name;
  AKTNEV = spec.display_name;
  AKTIND = spec.key_expression;
  data.areas.select(ALLOMANY);
}

}  // namespace dz::session
