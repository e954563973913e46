#include "session/menu_context.h"

#include "data/catalogue.h"

namespace dz::session {

void MenuContext::set_context(data::DataSession& data, std::string_view table) {
  const data::TableSpec& def = data::table_spec(table);
  ALLOMANY = def.work_area;
  AKTALL = def.name;
  AKTNEV = def.display_name;
  AKTIND = def.key_expression;
  data.areas.select(ALLOMANY);
}

}  // namespace dz::session
