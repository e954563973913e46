// Typed handles of the catalogue's fields. A handle names one field of one
// table together with the kind of value it holds, so a misspelt field, a
// field of another table or a value of the wrong kind fails to compile
// instead of failing at the customer's desk.
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "core/decimal.h"
#include "xbase/structure.h"

namespace dz::data {

// What a field of each type reads and writes: the alternative of
// xbase::Value the table engine gives for it. C and M fields hold text.
template <xbase::FieldType Type>
struct FieldValueOf {
  using type = std::string;
};
template <>
struct FieldValueOf<xbase::FieldType::kNumeric> {
  using type = Decimal;
};
template <>
struct FieldValueOf<xbase::FieldType::kDate> {
  using type = Date;
};
template <>
struct FieldValueOf<xbase::FieldType::kLogical> {
  using type = bool;
};
template <xbase::FieldType Type>
using FieldValue = typename FieldValueOf<Type>::type;

// The stored name of a field written as the C++ name `identifier`: a name
// that the C library takes for a macro (ETIME of <errno.h>) is written with a
// trailing underscore, which the stored name drops. No stored name ends in one.
constexpr std::string_view stored_name(std::string_view identifier) {
  return identifier.ends_with('_') ? identifier.substr(0, identifier.size() - 1) : identifier;
}

// One field as a table's definition lists it.
struct FieldSpec {
  std::string_view name;
  xbase::FieldType type;
  int width;
  int decimals;
};

// A field of the table `Table` (one of the types of data/tables.h).
template <typename Table, xbase::FieldType Type>
struct Field {
  using table_type = Table;
  using value_type = FieldValue<Type>;
  static constexpr xbase::FieldType type = Type;

  std::string_view name;  // upper case, as stored
  // Its record-buffer variable, "X" + name: one for every table that has a
  // field of this name.
  std::string_view variable;
  int width;
  int decimals;
  int position;  // 0-based, in the table's structure as defined
};

// The structure `Table` defines, in field order.
template <typename Table>
xbase::Structure structure_of() {
  xbase::Structure structure;
  for (const FieldSpec& f : Table::kFields)
    structure.push_back({std::string(f.name), f.type, f.width, f.decimals});
  return structure;
}

}  // namespace dz::data
