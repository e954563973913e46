// The record buffer: one session variable `X` + field name per field name,
// shared by every table that has a field of that name.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/date.h"
#include "core/decimal.h"
#include "data/field.h"
#include "xbase/table.h"

namespace dz::data {

using xbase::Value;

// The variables by their full names ("XVSZKOD"), matched without regard to
// case as xBase memory variables are, or by the handle of a field:
//
//   session.buffer.set(divavo::SZARVDAT, session.KDATE);
//   const std::string& name = session.buffer[vevo::VSZNEV];
class RecordBuffer {
 public:
  bool has(std::string_view name) const;
  // Throws std::out_of_range naming the variable when it was never declared.
  const Value& get(std::string_view name) const;
  // Typed reads; std::out_of_range when undeclared, std::bad_variant_access
  // when the variable holds another kind of value.
  const std::string& text(std::string_view name) const;
  Decimal number(std::string_view name) const;
  Date date(std::string_view name) const;
  bool flag(std::string_view name) const;

  // The variable of a field, "X" + its name, shared by every table's field
  // of that name (divavo::VSZKOD and szamla::VSZKOD reach one variable).
  // std::out_of_range when undeclared, std::bad_variant_access when it holds
  // another kind of value.
  template <typename Table, xbase::FieldType Type>
  const FieldValue<Type>& operator[](const Field<Table, Type>& field) const {
    return std::get<FieldValue<Type>>(declared(field.variable));
  }
  template <typename Table, xbase::FieldType Type>
  void set(const Field<Table, Type>& field, FieldValue<Type> value) {
    set(field.variable, Value(std::move(value)));
  }

  // Sets the variable, declaring it when needed.
  void set(std::string_view name, Value value);
  // Declares the variable with `initial` unless it exists already.
  void declare(std::string_view name, Value initial);
  void clear() { vars_.clear(); }
  const std::map<std::string, Value, std::less<>>& all() const { return vars_; }

 private:
  const Value& declared(std::string_view key) const;  // `key` upper case
  std::map<std::string, Value, std::less<>> vars_;    // keys upper case
};

// The buffer variable's name for a field: "X" + the field name.
std::string buffer_name(std::string_view field);

// The empty value of a field: blanks to its width, 0, the empty date, false.
Value empty_value(const xbase::FieldDef& field);

// The most lines an invoice holds (MBT); element 0 is never shown.
inline constexpr int MBT = 21;

// The line buffers of the invoice being entered, read by printing and by
// the invoice data document.
struct InvoiceLines {
  std::array<std::string, MBT> CIKKSZ;  // item number
  std::array<std::string, MBT> CIKKN;   // name lines 1 to 3
  std::array<std::string, MBT> CIKKN2;
  std::array<std::string, MBT> CIKKN3;
  std::array<std::string, MBT> SZAF;  // VAT key
  std::array<std::string, MBT> MEG;   // unit of measure
  std::array<Decimal, MBT> EAR;       // unit price
  std::array<Decimal, MBT> MENNY;     // quantity
  std::array<Decimal, MBT> ERT;       // value
};

}  // namespace dz::data
