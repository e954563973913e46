// A whole record decoded at once into storage its caller keeps.
//
// A scan that wants every field as its value hands the same RecordValues to
// Table::decode for record after record: the storage is sized at the first
// record and reused, so once warmed up nothing is allocated per field. The
// field positions are worked out once per table, and the fields of each type
// are decoded in one pass over the record's bytes.
//
// The values read as Table::get gives them: C fields the text as stored
// (trailing blanks kept), N a Decimal (zero when blank or unreadable), D a
// Date (empty when blank or not a real day), L a bool (T/t/Y/y are true).
// Memo text is read from the memo file only when asked for: most records
// have none, and a scan that does not look at it pays nothing for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "xbase/structure.h"

namespace dz::xbase {

class Table;

// Where each field lies in a record and where its value goes in a
// RecordValues: worked out once from a table's structure.
struct RecordLayout {
  struct Field {
    FieldType type;
    std::size_t offset;
    std::size_t width;
    std::size_t slot;  // index among the fields of its type
  };
  struct Span {
    std::size_t offset;
    std::size_t width;
  };
  std::vector<Field> fields;
  // The bytes of the fields of each type, in record order (slot order).
  std::vector<Span> numerics;
  std::vector<Span> dates;
  std::vector<Span> logicals;
  std::size_t memos = 0;

  RecordLayout(const Structure& structure, const std::vector<int>& offsets);
};

class RecordValues {
 public:
  RecordValues();
  ~RecordValues();
  RecordValues(RecordValues&&) noexcept;
  RecordValues& operator=(RecordValues&&) noexcept;

  std::uint32_t recno() const { return recno_; }
  bool deleted() const { return !record_.empty() && record_[0] == '*'; }
  std::size_t size() const;

  // The field's bytes as stored: the value of a C field. Valid until the
  // next decode into this object.
  std::string_view text(int field) const {
    const RecordLayout::Field& f = at(field);
    return std::string_view(record_).substr(f.offset, f.width);
  }
  // Each throws std::invalid_argument when the field is of another type.
  const Decimal& number(int field) const { return numbers_[slot(field, FieldType::kNumeric)]; }
  Date date(int field) const { return dates_[slot(field, FieldType::kDate)]; }
  bool logical(int field) const { return logicals_[slot(field, FieldType::kLogical)]; }
  // The text of a memo field, read on the first call for this record.
  // Needs the table decoded from to be open still; XbaseError when its
  // pointer or the memo file is damaged.
  const std::string& memo(int field) const;

 private:
  friend class Table;
  struct Memo {
    std::string text;
    bool read = false;
  };
  // std::out_of_range for a field number the record does not have.
  const RecordLayout::Field& at(int field) const {
    const auto i = static_cast<std::size_t>(field);
    if (!layout_ || i >= layout_->fields.size()) throw_no_field(field);
    return layout_->fields[i];
  }
  std::size_t slot(int field, FieldType type) const {
    const RecordLayout::Field& f = at(field);
    if (f.type != type) throw_other_type(field);
    return f.slot;
  }
  [[noreturn]] static void throw_no_field(int field);
  [[noreturn]] static void throw_other_type(int field);

  std::shared_ptr<const RecordLayout> layout_;
  const Table* table_ = nullptr;
  std::uint32_t recno_ = 0;
  std::string record_;
  std::vector<Decimal> numbers_;
  std::vector<Date> dates_;
  std::vector<bool> logicals_;
  mutable std::vector<Memo> memos_;
};

}  // namespace dz::xbase
