// A field's text or date by name, for the tables whose files may come from other
// systems and lack a field: a missing field reads as empty text.
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "xbase/key_expr.h"
#include "xbase/table.h"

namespace dz::data {

// As stored (code page 852, blanks kept).
std::string field_text(const xbase::RecordSource& record, std::string_view field);
// Without the blanks around it.
std::string trimmed_text(const xbase::RecordSource& record, std::string_view field);

// A date field's date; the empty date when the field is missing or holds
// no date.
Date field_date(const xbase::Table& table, std::string_view field);

}  // namespace dz::data
