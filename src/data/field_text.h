// A field's text by name, for the tables whose files may come from other
// systems and lack a field: a missing field reads as empty text.
#pragma once

#include <string>
#include <string_view>

#include "xbase/key_expr.h"

namespace dz::data {

// As stored (code page 852, blanks kept).
std::string field_text(const xbase::RecordSource& record, std::string_view field);
// Without the blanks around it.
std::string trimmed_text(const xbase::RecordSource& record, std::string_view field);

}  // namespace dz::data
