// The .dbf file itself: header, field descriptors and fixed-length records.
//
//   0      version: 0x03, or 0x83 when a memo file belongs to the table
//   1..3   date of the last update: year - 1900, month, day
//   4..7   record count (u32, little-endian)
//   8..9   header length (u16): 32 + 32 per field + the 0x0D terminator
//          (some programs add a byte more)
//   10..11 record length (u16): the deleted flag plus every field
//   32     32-byte field descriptors: name (11 bytes, NUL-padded), type,
//          4 reserved, width, decimals (for C fields Clipper stores the high
//          byte of a width over 255 here), 14 reserved; then 0x0D
//   records, each a flag byte (' ' or '*') and the fields as text, then 0x1A.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "xbase/file_system.h"
#include "xbase/structure.h"

namespace dz::xbase {

struct DbfHeader {
  std::uint8_t version = 0x03;
  std::uint32_t record_count = 0;
  std::uint32_t header_length = 0;
  std::uint32_t record_length = 0;
  Structure structure;
  std::vector<int> offsets;  // each field's position in the record
};

// Parses a header from its bytes (at least header_length of them). Every
// inconsistency throws XbaseError naming `file` and the fault.
DbfHeader parse_dbf_header(std::string_view bytes, const std::filesystem::path& file);

// The bytes of a new header (with its terminator) for `structure`, which
// must be sound (see structure_fault).
std::string make_dbf_header(const Structure& structure, std::uint32_t record_count,
                            Date last_update);

class DbfFile {
 public:
  // Checks the header of the open `file` against its size and keeps the
  // file. Throws XbaseError.
  static std::unique_ptr<DbfFile> adopt(std::unique_ptr<File> file);
  // Writes an empty table for `structure` to `file` (replacing it) and keeps
  // it open, marked as opened exclusively. Throws XbaseError.
  static std::unique_ptr<DbfFile> create(FileSystem& files, const std::filesystem::path& file,
                                         const Structure& structure);
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::filesystem::path& path() const { return file_->path(); }
  // The open file, for its locks.
  File& file() const { return *file_; }
  // Gives the open file (and the locks held on it) up to the caller.
  std::unique_ptr<File> release() { return std::move(file_); }
  bool read_only() const { return !file_->writable(); }
  const DbfHeader& header() const { return header_; }
  std::uint32_t record_count() const { return header_.record_count; }
  void set_record_count(std::uint32_t count) { header_.record_count = count; }
  // Re-reads the count other processes may have moved.
  std::uint32_t read_record_count();

  // `count` records from `first` into `out` (record_length bytes each).
  void read_records(std::uint32_t first, std::uint32_t count, char* out) const;
  // Writes whole records at `first`; `last` puts the end-of-file mark
  // after them.
  void write_records(std::uint32_t first, std::string_view records, bool last);
  // Writes the record count and today's date into the header.
  void write_count();
  // Writes today's date alone, leaving the count to whoever holds the
  // append lock.
  void write_date();
  // Cuts the file after `count` records (and their end-of-file mark).
  void truncate(std::uint32_t count);
  void sync();

 private:
  DbfFile(std::unique_ptr<File> file, DbfHeader header);
  void write_at(std::uint64_t offset, std::string_view bytes);
  std::uint64_t record_offset(std::uint32_t recno) const {
    return header_.header_length + std::uint64_t{recno - 1} * header_.record_length;
  }

  std::unique_ptr<File> file_;
  DbfHeader header_;
};

}  // namespace dz::xbase
