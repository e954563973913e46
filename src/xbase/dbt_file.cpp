#include "xbase/dbt_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/text.h"
#include "xbase/dbf_file.h"
#include "xbase/error.h"
#include "xbase/file_lock.h"

namespace dz::xbase {

namespace {

[[noreturn]] void throw_errno(const std::filesystem::path& file, const std::string& what) {
  throw XbaseError(file, what + ": " + std::strerror(errno));
}

std::string header_block(std::uint32_t next_free) {
  std::string b(DbtFile::kBlockSize, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(next_free >> (8 * i));
  b[16] = 0x03;  // dBASE III
  return b;
}

void write_all(int fd, const std::filesystem::path& file, std::string_view bytes,
               std::uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw_errno(file, "cannot be written");
    done += static_cast<std::size_t>(n);
  }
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

DbtFile::DbtFile(std::filesystem::path path, int fd, bool read_only)
    : path_(std::move(path)), fd_(fd), read_only_(read_only) {}

DbtFile::~DbtFile() {
  ::close(fd_);
}

std::unique_ptr<DbtFile> DbtFile::open(const std::filesystem::path& file, bool read_only) {
  bool refused = false;
  const int fd =
      read_only ? ::open(file.c_str(), O_RDONLY | O_CLOEXEC) : open_table_file(file, refused);
  if (fd < 0) throw_errno(file, "cannot be opened");
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 4) {
    ::close(fd);
    throw XbaseError(file, "memo file without a header");
  }
  return std::unique_ptr<DbtFile>(new DbtFile(file, fd, read_only || refused));
}

void DbtFile::create(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw_errno(file, "cannot be created");
  DbtFile dbt(file, fd, false);
  write_all(fd, file, header_block(1), 0);
}

std::string DbtFile::read(std::uint32_t block) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw_errno(path_, "cannot be examined");
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t start = std::uint64_t{block} * kBlockSize;
  if (block == 0 || start >= size)
    throw XbaseError(path_, "memo pointer " + std::to_string(block) +
                                " lies outside the memo file (" +
                                std::to_string((size + kBlockSize - 1) / kBlockSize) + " blocks)");
  std::string text;
  char buffer[8 * kBlockSize];
  for (std::uint64_t at = start; at < size;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(path_, "cannot be read");
    if (n == 0) break;
    const void* end = std::memchr(buffer, 0x1A, static_cast<std::size_t>(n));
    if (end) {
      text.append(buffer, static_cast<const char*>(end) - buffer);
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return text;  // the end mark is missing: the text runs to the end of the file
}

std::uint32_t DbtFile::append(std::string_view text) {
  if (read_only_) throw XbaseError(path_, "opened read-only, cannot be written");
  ScopedLock lock(fd_, kLockBase, 1, LockKind::kWrite);
  // New text goes after the last block in the file. The header's next free
  // block is rewritten but not trusted: left behind by a program that died
  // while adding a memo it may name a block in use, and a damaged one may
  // point far beyond the end.
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw_errno(path_, "cannot be examined");
  const std::uint64_t block = std::max<std::uint64_t>(
      1, (static_cast<std::uint64_t>(st.st_size) + kBlockSize - 1) / kBlockSize);
  std::string data(text);
  data += "\x1A\x1A";
  data.resize((data.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
  const std::uint64_t new_next = block + data.size() / kBlockSize;
  if (new_next > 0xFFFFFFFFu) throw XbaseError(path_, "memo file full");
  write_all(fd_, path_, data, block * kBlockSize);
  write_all(fd_, path_, header_block(static_cast<std::uint32_t>(new_next)).substr(0, 4), 0);
  return static_cast<std::uint32_t>(block);
}

void DbtFile::reset() {
  if (read_only_) throw XbaseError(path_, "opened read-only, cannot be written");
  if (::ftruncate(fd_, 0) != 0) throw_errno(path_, "cannot be emptied");
  write_all(fd_, path_, header_block(1), 0);
}

void DbtFile::sync() {
  if (!read_only_ && ::fsync(fd_) != 0) throw_errno(path_, "cannot be saved to disk");
}

}  // namespace dz::xbase
