// NTX index files: a B-tree of 1024-byte pages as Clipper-compatible xBase
// programs write them.
//
// File layout (little-endian):
//   header page at 0: u16 signature (6; 7 when a FOR condition is stored),
//   u16 version counter (bumped on every flush, so other processes can see
//   the file changed), u32 root page offset, u32 first free page offset
//   (0 = none), u16 item size (key size + 8), u16 key size, u16 key
//   decimals, u16 max items per page, u16 half page, 256 bytes key
//   expression (NUL-terminated), at 278 u8 unique, at 280 u8 descend, at 282
//   256 bytes FOR condition, at 1023 u8 pending: 1 from mark_pending() to
//   the next flush (other programs leave it 0).
//   other pages: u16 item count, (max items + 1) u16 offsets of the items in
//   page order, then the item slots: u32 left child page offset, u32 record
//   number, key bytes. Item `count` holds only the rightmost child pointer.
//   A free page has count 0 and its first item's child links the next free
//   page.
// Keys compare as bytes. Entries of equal keys stand in the order they were
// put there: a new one goes after the others, as other programs put it, so a
// run of equal keys in a file kept up to date for years is in no record
// order. Finding a given record's entry therefore searches its run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/file_system.h"
#include "xbase/key_batch.h"

namespace dz::xbase {

struct IndexEntry {
  std::string key;
  std::uint32_t recno = 0;
  bool operator==(const IndexEntry&) const = default;
};

class NtxIndex {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxExpression = 255;  // bytes, the NUL takes the 256th

  // Throws XbaseError (naming the file and the fault) when the file cannot
  // be opened or its header or any page reached is damaged. A damaged file
  // is never written.
  static std::unique_ptr<NtxIndex> open(const std::filesystem::path& ntx, bool writable,
                                        FileSystem& files = default_file_system());

  // Builds a new index of `keys` (any order; equal keys in record number
  // order, and for a unique index only the lowest record number of each
  // key) into a temporary file renamed over `ntx`, and returns it opened
  // writable. `let_go_of_old` closes an open index of `ntx` where the
  // system will not replace an open file (see replace_file).
  static std::unique_ptr<NtxIndex> create(const std::filesystem::path& ntx, std::string expression,
                                          std::string for_condition, bool unique, int key_decimals,
                                          const KeyBatch& keys,
                                          FileSystem& files = default_file_system(),
                                          const std::function<void()>& let_go_of_old = {});

  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;
  ~NtxIndex();  // flushes pending changes (errors are swallowed; call flush())

  const std::filesystem::path& path() const;
  // The open file, for its locks.
  File& file() const;
  const std::string& expression() const;     // as stored, e.g. "HUNGORD(vsznev)"
  const std::string& for_condition() const;  // empty when none
  bool unique() const;
  bool descending() const;
  int key_size() const;
  int key_decimals() const;
  std::uint16_t version() const;
  bool writable() const;

  // Stateless navigation in index order. `at` names an entry by key and
  // record number; when it is no longer in the index, next/prev continue
  // from the start of the entries of its key. (A loop that changes the key
  // of each record it reaches so goes on with the first record it has not
  // reached yet.)
  std::optional<IndexEntry> first() const;
  std::optional<IndexEntry> last() const;
  std::optional<IndexEntry> next(const IndexEntry& at) const;
  std::optional<IndexEntry> prev(const IndexEntry& at) const;
  // The first entry whose key is >= `key`, where a `key` shorter than
  // key_size() compares with that many leading bytes of the stored key
  // (so "AB" finds "AB...." before "AC"). nullopt past the end.
  std::optional<IndexEntry> lower_bound(std::string_view key) const;
  // True when (key, recno) is in the index.
  bool contains(const IndexEntry& entry) const;
  // Every entry in index order (for checks and tools).
  std::vector<IndexEntry> entries() const;
  std::size_t size() const;

  // Keys are blank padded/cut to key_size(). insert() returns false (and
  // changes nothing) when the index is unique and the key is present, or
  // the exact entry is present; remove() false when the entry is absent.
  // Both throw XbaseError when the index was opened read-only.
  bool insert(const IndexEntry& entry);
  bool remove(const IndexEntry& entry);

  // Writes changed pages and the header with the version counter bumped
  // (and the pending mark cleared). Nothing is written when nothing changed.
  void flush();

  // Marks the file on disk as behind its table until the next flush(), for
  // a table that writes records before their index changes reach the disk.
  // A program that stops in between then leaves an index that open()
  // refuses, to be rebuilt, instead of one that looks sound but lacks
  // entries.
  void mark_pending();

  // Re-reads the header; when another process has flushed since (the
  // version counter moved), cached pages are dropped. Returns true when the
  // file had changed. Flush own changes first: pending ones are written.
  bool refresh();

  // Structural faults (page links, counts, key order, fill, free list,
  // record numbers outside 1..record_count); empty when sound.
  std::vector<std::string> check(std::uint32_t record_count) const;

  class Impl;

 private:
  explicit NtxIndex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace dz::xbase
