// Input fields over the record buffer: a form field that edits the buffer
// variable of a table's field (`X` + its name), with the field's width and
// decimals for numbers. The table changes only when the buffer is written
// back (data::CSERE).
#pragma once

#include "data/field.h"
#include "data/record_buffer.h"
#include "ui/form.h"

namespace dz::session {

// The buffer variable `name` ("XVSZKOD"); `shape` for a number.
ui::FieldVarPtr buffer_var(data::RecordBuffer& buffer, std::string name, NumberShape shape = {});

template <typename Table, xbase::FieldType Type>
ui::FieldVarPtr buffer_var(data::RecordBuffer& buffer, const data::Field<Table, Type>& field) {
  return buffer_var(buffer, std::string(field.variable), NumberShape{field.width, field.decimals});
}

}  // namespace dz::session
