// The keys of an index being built, packed at one width, and their sort.
//
// A build reads every record of a table once; holding its keys as one block
// of fixed-width bytes (instead of a string per record) keeps a million of
// them in a few contiguous megabytes that sort without allocating.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/large_buffer.h"

namespace dz::xbase {

class KeyBatch {
 public:
  explicit KeyBatch(int key_size) : key_size_(key_size) {}

  int key_size() const { return key_size_; }
  std::size_t size() const { return recnos_.size(); }
  void reserve(std::size_t n);

  // The key is blank padded or cut to key_size().
  void add(std::string_view key, std::uint32_t recno);

  std::string_view key(std::size_t i) const {
    return std::string_view(keys_.data() + i * static_cast<std::size_t>(key_size_),
                            static_cast<std::size_t>(key_size_));
  }
  std::uint32_t recno(std::size_t i) const { return recnos_[i]; }

  // Positions of the keys in (key bytes, record number) order, the order of
  // a freshly built index.
  LargeVector<std::uint32_t> sorted() const;

 private:
  int key_size_;
  LargeVector<char> keys_;
  LargeVector<std::uint32_t> recnos_;
};

}  // namespace dz::xbase
