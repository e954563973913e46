#include "xbase/record_values.h"

#include <stdexcept>

#include "xbase/table.h"

namespace dz::xbase {

RecordLayout::RecordLayout(const Structure& structure, const std::vector<int>& offsets) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < structure.size(); ++i) {
    const FieldDef& f = structure[i];
    const Span span{static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(f.width)};
    std::size_t slot = 0;
    switch (f.type) {
      case FieldType::kCharacter:
        slot = characters++;
        break;
      case FieldType::kNumeric:
        slot = numerics.size();
        numerics.push_back(span);
        break;
      case FieldType::kDate:
        slot = dates.size();
        dates.push_back(span);
        break;
      case FieldType::kLogical:
        slot = logicals.size();
        logicals.push_back(span);
        break;
      case FieldType::kMemo:
        slot = memos++;
        break;
    }
    fields.push_back({f.type, offsets[i], f.width, slot});
  }
}

RecordValues::RecordValues() = default;
RecordValues::~RecordValues() = default;
RecordValues::RecordValues(RecordValues&&) noexcept = default;
RecordValues& RecordValues::operator=(RecordValues&&) noexcept = default;

std::size_t RecordValues::size() const {
  return layout_ ? layout_->fields.size() : 0;
}

std::size_t RecordValues::slot(int field, FieldType type) const {
  const auto& f = layout_->fields.at(static_cast<std::size_t>(field));
  if (f.type != type)
    throw std::invalid_argument("field " + std::to_string(field + 1) + " is of another type");
  return f.slot;
}

std::string_view RecordValues::text(int field) const {
  const auto& f = layout_->fields.at(static_cast<std::size_t>(field));
  return std::string_view(record_).substr(static_cast<std::size_t>(f.offset),
                                          static_cast<std::size_t>(f.width));
}

const Decimal& RecordValues::number(int field) const {
  return numbers_[slot(field, FieldType::kNumeric)];
}

Date RecordValues::date(int field) const {
  return dates_[slot(field, FieldType::kDate)];
}

bool RecordValues::logical(int field) const {
  return logicals_[slot(field, FieldType::kLogical)];
}

const std::string& RecordValues::memo(int field) const {
  Memo& memo = memos_[slot(field, FieldType::kMemo)];
  if (!memo.read) {
    memo.text = table_->memo_text(field, text(field), recno_);
    memo.read = true;
  }
  return memo.text;
}

}  // namespace dz::xbase
