#include "data/record_buffer.h"

#include <stdexcept>

#include "core/text.h"

namespace dz::data {
namespace {

std::string key_of(std::string_view name) {
  return upper(name);
}

}  // namespace

bool RecordBuffer::has(std::string_view name) const {
  return vars_.contains(key_of(name));
}

const Value& RecordBuffer::get(std::string_view name) const {
  return declared(key_of(name));
}

const Value& RecordBuffer::declared(std::string_view key) const {
  const auto it = vars_.find(key);
  if (it == vars_.end())
    throw std::out_of_range("buffer variable " + std::string(key) + " is not declared");
  return it->second;
}

const std::string& RecordBuffer::text(std::string_view name) const {
  return std::get<std::string>(get(name));
}
Decimal RecordBuffer::number(std::string_view name) const {
  return std::get<Decimal>(get(name));
}
Date RecordBuffer::date(std::string_view name) const {
  return std::get<Date>(get(name));
}
bool RecordBuffer::flag(std::string_view name) const {
  return std::get<bool>(get(name));
}

void RecordBuffer::set(std::string_view name, Value value) {
  vars_.insert_or_assign(key_of(name), std::move(value));
}

void RecordBuffer::declare(std::string_view name, Value initial) {
  vars_.try_emplace(key_of(name), std::move(initial));
}

std::string buffer_name(std::string_view field) {
  return "X" + upper(field);
}

Value empty_value(const xbase::FieldDef& field) {
  switch (field.type) {
    case xbase::FieldType::kNumeric:
      return Decimal();
    case xbase::FieldType::kDate:
      return Date();
    case xbase::FieldType::kLogical:
      return false;
    case xbase::FieldType::kMemo:
      return std::string();
    case xbase::FieldType::kCharacter:
      break;
  }
  return std::string(static_cast<std::size_t>(field.width), ' ');
}

}  // namespace dz::data
