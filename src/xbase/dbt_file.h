// dBASE III memo files (.dbt).
//
// 512-byte blocks. Block 0 is the header: the next free block number (u32,
// little-endian) first, the rest unused. A memo is stored from the block its
// record points at and ends with two 0x1A bytes; the record's memo field
// holds that block number as text. New text always goes into new blocks at
// the end, so a memo that was written stays readable until the file is
// replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/file_system.h"

namespace dz::xbase {

class DbtFile {
 public:
  static constexpr std::uint32_t kBlockSize = 512;

  // Throws XbaseError when the file cannot be opened or has no header.
  static std::unique_ptr<DbtFile> open(const std::filesystem::path& file, bool read_only,
                                       FileSystem& files = default_file_system());
  // Writes an empty memo file, replacing one of that name. Throws XbaseError.
  static void create(const std::filesystem::path& file, FileSystem& files = default_file_system());
  DbtFile(const DbtFile&) = delete;
  DbtFile& operator=(const DbtFile&) = delete;

  const std::filesystem::path& path() const { return file_->path(); }
  // The open file, for its locks.
  File& file() const { return *file_; }
  std::uint64_t size() const { return file_->size(); }

  // The text stored from `block` up to its end mark (or the end of the
  // file). XbaseError when the block lies outside the file.
  std::string read(std::uint32_t block) const;
  // Stores `text` in new blocks and returns the first one. Holds the memo
  // file's lock while the next free block is read and moved, so several
  // processes may add memos at once.
  std::uint32_t append(std::string_view text);
  // Back to an empty memo file.
  void reset();
  void sync();

 private:
  explicit DbtFile(std::unique_ptr<File> file) : file_(std::move(file)) {}
  void check_writable() const;

  std::unique_ptr<File> file_;
};

// The block number a memo field's text names: 0 for a blank field (no memo),
// nullopt when the text is not a number.
std::optional<std::uint32_t> parse_memo_pointer(std::string_view field);
// The memo field's text for a block number (blanks for 0).
std::string format_memo_pointer(std::uint32_t block);

}  // namespace dz::xbase
