// Field definitions of a dBASE III table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dz::xbase {

enum class FieldType : char {
  kCharacter = 'C',
  kNumeric = 'N',
  kDate = 'D',
  kLogical = 'L',
  kMemo = 'M',
};

struct FieldDef {
  std::string name;  // upper case, at most 10 bytes
  FieldType type;
  int width;
  int decimals = 0;
  bool operator==(const FieldDef&) const = default;
};

using Structure = std::vector<FieldDef>;

// Bytes of one record: the deleted flag plus every field.
int record_length(const Structure& structure);

bool has_memo(const Structure& structure);

// Empty when the structure can be written as a dBASE III table; otherwise
// what is wrong with it ("field 3 (NEV): width 300 over 254").
std::string structure_fault(const Structure& structure);

// Case-insensitive field lookup; -1 when absent.
int find_field(const Structure& structure, std::string_view name);

}  // namespace dz::xbase
