#include "xbase/dbt_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/text.h"
#include "xbase/error.h"

namespace dz::xbase {

namespace {

std::string header_block(std::uint32_t next_free) {
  std::string b(DbtFile::kBlockSize, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(next_free >> (8 * i));
  b[16] = 0x03;  // dBASE III
  return b;
}

}  // namespace

std::optional<std::uint32_t> parse_memo_pointer(std::string_view field) {
  const std::string_view digits = trim(field);
  std::uint64_t block = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    block = block * 10 + static_cast<unsigned>(c - '0');
    if (block > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(block);
}

std::string format_memo_pointer(std::uint32_t block) {
  return block == 0 ? std::string(10, ' ') : pad_left(std::to_string(block), 10);
}

std::unique_ptr<DbtFile> DbtFile::open(const std::filesystem::path& file, bool read_only,
                                       FileSystem& files) {
  auto opened = read_only ? files.open(file, OpenMode::kRead) : open_for_update(files, file);
  if (opened->size() < 4) throw XbaseError(file, "memo file without a header");
  return std::unique_ptr<DbtFile>(new DbtFile(std::move(opened)));
}

void DbtFile::create(const std::filesystem::path& file, FileSystem& files) {
  files.open(file, OpenMode::kCreate)->write_at(0, header_block(1));
}

void DbtFile::check_writable() const {
  if (!file_->writable()) throw XbaseError(path(), "opened read-only, cannot be written");
}

std::string DbtFile::read(std::uint32_t block) const {
  const std::uint64_t size = file_->size();
  const std::uint64_t start = std::uint64_t{block} * kBlockSize;
  if (block == 0 || start >= size)
    throw XbaseError(path(), "memo pointer " + std::to_string(block) +
                                 " lies outside the memo file (" +
                                 std::to_string((size + kBlockSize - 1) / kBlockSize) + " blocks)");
  std::string text;
  char buffer[8 * kBlockSize];
  for (std::uint64_t at = start; at < size;) {
    const std::size_t n = file_->read_at(at, buffer, sizeof buffer);
    if (n == 0) break;
    const void* end = std::memchr(buffer, 0x1A, n);
    if (end) {
      text.append(buffer, static_cast<const char*>(end) - buffer);
      return text;
    }
    text.append(buffer, n);
    at += n;
  }
  return text;  // the end mark is missing: the text runs to the end of the file
}

std::uint32_t DbtFile::append(std::string_view text) {
  check_writable();
  ScopedLock lock(file_.get(), kMemoLockOffset, 1, LockKind::kWrite);
  // New text goes after the last block in the file. The header's next free
  // block is rewritten but not trusted: left behind by a program that died
  // while adding a memo it may name a block in use, and a damaged one may
  // point far beyond the end.
  const std::uint64_t block =
      std::max<std::uint64_t>(1, (file_->size() + kBlockSize - 1) / kBlockSize);
  std::string data(text);
  data += "\x1A\x1A";
  data.resize((data.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
  const std::uint64_t new_next = block + data.size() / kBlockSize;
  if (new_next > 0xFFFFFFFFu) throw XbaseError(path(), "memo file full");
  file_->write_at(block * kBlockSize, data);
  file_->write_at(0, header_block(static_cast<std::uint32_t>(new_next)).substr(0, 4));
  return static_cast<std::uint32_t>(block);
}

void DbtFile::reset() {
  check_writable();
  // The header first: a file cut before it is written would have none.
  file_->write_at(0, header_block(1));
  file_->truncate(kBlockSize);
}

void DbtFile::sync() {
  if (file_->writable()) file_->sync();
}

}  // namespace dz::xbase
