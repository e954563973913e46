// Helpers shared by the index and key expression tests.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xbase/key_batch.h"
#include "xbase/key_expr.h"
#include "xbase/ntx_index.h"
#include "xbase/structure.h"

namespace dz::xbase {

// Failures show the entry, not its bytes.
inline void PrintTo(const IndexEntry& e, std::ostream* os) {
  *os << '"' << e.key << "\" #" << e.recno;
}

}  // namespace dz::xbase

namespace dz::xbase::testing {

// The tests that use these helpers reach the shared ones (fixtures, file
// bytes, scratch directories) through here too.
using namespace dz::testing;

inline KeyBatch batch_of(int key_size, const std::vector<IndexEntry>& entries) {
  KeyBatch keys(key_size);
  for (const auto& e : entries) keys.add(e.key, e.recno);
  return keys;
}

// The order a fresh build gives: by key, equal keys by record number.
inline std::vector<IndexEntry> in_build_order(std::vector<IndexEntry> entries) {
  std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
    return a.key != b.key ? a.key < b.key : a.recno < b.recno;
  });
  return entries;
}

// Record count of a .dbf, straight from its header.
inline std::uint32_t dbf_record_count(const std::filesystem::path& dbf) {
  const std::string b = read_bytes(dbf);
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(b.at(4 + i));
  return n;
}

// A record held in memory, for evaluating expressions without a table.
class MemoryRecord : public RecordSource {
 public:
  explicit MemoryRecord(Structure structure) : structure_(std::move(structure)) {
    for (const auto& f : structure_) values_.emplace_back(static_cast<std::size_t>(f.width), ' ');
  }
  MemoryRecord& set(std::string_view name, std::string_view raw) {
    auto& v = values_.at(static_cast<std::size_t>(field_index(name)));
    v.assign(raw);
    return *this;
  }
  int field_index(std::string_view name) const override {
    for (std::size_t i = 0; i < structure_.size(); ++i) {
      const std::string& n = structure_[i].name;
      if (n.size() == name.size() &&
          std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
          }))
        return static_cast<int>(i);
    }
    return -1;
  }
  const FieldDef& field(int i) const override { return structure_.at(static_cast<std::size_t>(i)); }
  std::string_view raw(int i) const override { return values_.at(static_cast<std::size_t>(i)); }
  const Structure& structure() const { return structure_; }

 private:
  Structure structure_;
  std::vector<std::string> values_;
};

// A .dbf read straight from its bytes, independently of the table engine:
// the structure and every record's bytes (deleted flag first).
struct RawTable {
  Structure structure;
  std::vector<int> offsets;  // of each field inside a record
  std::vector<std::string> records;
};

inline RawTable read_raw_table(const std::filesystem::path& dbf) {
  const std::string b = read_bytes(dbf);
  auto u16 = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b.at(at)) |
                            (static_cast<unsigned char>(b.at(at + 1)) << 8));
  };
  RawTable t;
  const std::uint32_t count = dbf_record_count(dbf);
  const int header = u16(8), length = u16(10);
  int offset = 1;
  for (std::size_t at = 32; b.at(at) != 0x0D; at += 32) {
    FieldDef f;
    f.name = std::string(b.c_str() + at);
    f.type = static_cast<FieldType>(b.at(at + 11));
    f.width = static_cast<unsigned char>(b.at(at + 16));
    f.decimals = static_cast<unsigned char>(b.at(at + 17));
    t.structure.push_back(f);
    t.offsets.push_back(offset);
    offset += f.width;
  }
  for (std::uint32_t i = 0; i < count; ++i)
    t.records.push_back(
        b.substr(static_cast<std::size_t>(header) + i * length, static_cast<std::size_t>(length)));
  return t;
}

// One record of a RawTable seen by the expressions.
class RawRecord : public RecordSource {
 public:
  RawRecord(const RawTable& table, std::uint32_t recno) : table_(table), recno_(recno) {}
  int field_index(std::string_view name) const override {
    for (std::size_t i = 0; i < table_.structure.size(); ++i)
      if (table_.structure[i].name == name) return static_cast<int>(i);
    return -1;
  }
  const FieldDef& field(int i) const override {
    return table_.structure.at(static_cast<std::size_t>(i));
  }
  std::string_view raw(int i) const override {
    const auto k = static_cast<std::size_t>(i);
    return std::string_view(table_.records.at(recno_ - 1))
        .substr(static_cast<std::size_t>(table_.offsets[k]),
                static_cast<std::size_t>(table_.structure[k].width));
  }

 private:
  const RawTable& table_;
  std::uint32_t recno_;
};

}  // namespace dz::xbase::testing
