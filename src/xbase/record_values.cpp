/*
 * Builds the per-table layout that Table::decode follows to fill a RecordValues, and holds the
 * RecordValues members that are not inline. Each field gets a slot among the fields of its type.
 * Memo text is fetched through the table on first request and cached until decode clears the read
 * flag.
 */
#include "xbase/record_values.h"

#include <stdexcept>

#include "xbase/table.h"

namespace dz::xbase {

RecordLayout::RecordLayout(const Structure& structure, const std::vector<int>& offsets) {
  std::size_t characters = 0;
  // offsets is indexed unchecked, so it needs an entry for every field.
  for (std::size_t i = 0; i < structure.size(); ++i) {
    const FieldDef& f = structure[i];
    const Span span{static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(f.width)};
    std::size_t slot = 0;
    switch (f.type) {
      case FieldType::kCharacter:
        // C fields keep no span list, since text() reads them straight from the record bytes.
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
    fields.push_back({f.type, span.offset, span.width, slot});
  }
}

RecordValues::RecordValues() = default;
RecordValues::~RecordValues() = default;
RecordValues::RecordValues(RecordValues&&) noexcept = default;
RecordValues& RecordValues::operator=(RecordValues&&) noexcept = default;

std::size_t RecordValues::size() const {
  return layout_ ? layout_->fields.size() : 0;
}

void RecordValues::throw_no_field(int field) {
  throw std::out_of_range("field number " + std::to_string(field));
}

void RecordValues::throw_other_type(int field) {
  // Reports a one-based field number; throw_no_field reports the number as passed.
  throw std::invalid_argument("field " + std::to_string(field + 1) + " is of another type");
}

const std::string& RecordValues::memo(int field) const {
  // slot() throws before the mutable cache is touched.
  Memo& memo = memos_[slot(field, FieldType::kMemo)];
  if (!memo.read) {
    memo.text = table_->memo_text(field, text(field), recno_);
    memo.read = true;
  }
  return memo.text;
}

}  // namespace dz::xbase
