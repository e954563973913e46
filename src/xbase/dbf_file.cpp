#include "xbase/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "core/text.h"
#include "xbase/error.h"
#include "xbase/file_lock.h"

namespace dz::xbase {

namespace {

constexpr std::size_t kPrefix = 32;
constexpr std::size_t kDescriptor = 32;
constexpr int kMaxFields = 2046;  // what a 16-bit header length leaves room for

std::uint32_t get_u32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t get_u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void put_u32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

void put_u16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

std::string hex_byte(unsigned char b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

std::string field_label(std::size_t index, std::string_view name) {
  return "field " + std::to_string(index + 1) + " (" + std::string(name) + ")";
}

bool valid_type(char t) {
  return t == 'C' || t == 'N' || t == 'D' || t == 'L' || t == 'M';
}

// The date bytes of a header: year - 1900, month, day.
std::string date_bytes(Date d) {
  std::string b(3, '\0');
  if (!d.empty()) {
    b[0] = static_cast<char>(std::max(0, std::min(255, d.year() - 1900)));
    b[1] = static_cast<char>(d.month());
    b[2] = static_cast<char>(d.day());
  }
  return b;
}

[[noreturn]] void throw_errno(const std::filesystem::path& file, const std::string& what) {
  throw XbaseError(file, what + ": " + std::strerror(errno));
}

}  // namespace

int record_length(const Structure& structure) {
  int length = 1;
  for (const auto& f : structure) length += f.width;
  return length;
}

bool has_memo(const Structure& structure) {
  for (const auto& f : structure)
    if (f.type == FieldType::kMemo) return true;
  return false;
}

int find_field(const Structure& structure, std::string_view name) {
  const std::string wanted = upper(trim(name));
  for (std::size_t i = 0; i < structure.size(); ++i)
    if (upper(structure[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

std::string structure_fault(const Structure& structure) {
  if (structure.empty()) return "no fields";
  if (structure.size() > static_cast<std::size_t>(kMaxFields))
    return std::to_string(structure.size()) + " fields, at most " + std::to_string(kMaxFields);
  std::set<std::string> names;
  long length = 1;
  for (std::size_t i = 0; i < structure.size(); ++i) {
    const FieldDef& f = structure[i];
    const std::string label = field_label(i, f.name);
    if (f.name.empty() || f.name.size() > 10) return label + ": name must have 1 to 10 characters";
    for (std::size_t k = 0; k < f.name.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(f.name[k]);
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      const bool ok = letter || (k > 0 && (c == '_' || (c >= '0' && c <= '9')));
      if (!ok) return label + ": name may hold letters, digits and '_', starting with a letter";
    }
    if (!names.insert(upper(f.name)).second) return label + ": name used twice";
    switch (f.type) {
      case FieldType::kCharacter:
        if (f.width < 1 || f.width > 254) return label + ": width must be 1 to 254";
        if (f.decimals != 0) return label + ": a character field has no decimals";
        break;
      case FieldType::kNumeric:
        if (f.width < 1 || f.width > 20) return label + ": width must be 1 to 20";
        if (f.decimals < 0 || f.decimals > 8 || (f.decimals > 0 && f.decimals > f.width - 2))
          return label + ": decimals must be 0 to 8 and leave room for the point";
        break;
      case FieldType::kDate:
        if (f.width != 8 || f.decimals != 0) return label + ": a date field is 8 wide";
        break;
      case FieldType::kLogical:
        if (f.width != 1 || f.decimals != 0) return label + ": a logical field is 1 wide";
        break;
      case FieldType::kMemo:
        if (f.width != 10 || f.decimals != 0) return label + ": a memo field is 10 wide";
        break;
      default:
        return label + ": unknown type";
    }
    length += f.width;
  }
  if (length > 65535) return "records of " + std::to_string(length) + " bytes, at most 65535";
  return {};
}

DbfHeader parse_dbf_header(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.size() < kPrefix) throw XbaseError(file, "truncated header");
  DbfHeader h;
  h.version = static_cast<unsigned char>(bytes[0]);
  if (h.version != 0x03 && h.version != 0x83)
    throw XbaseError(file, "not a dBASE III table (version byte " + hex_byte(h.version) + ")");
  h.record_count = get_u32(bytes, 4);
  h.header_length = get_u16(bytes, 8);
  h.record_length = get_u16(bytes, 10);
  if (bytes.size() < h.header_length) throw XbaseError(file, "truncated header");

  std::size_t at = kPrefix;
  int length = 1;
  while (true) {
    if (at >= h.header_length || at >= bytes.size())
      throw XbaseError(file, "header length " + std::to_string(h.header_length) +
                                 " does not match the fields (no end of the field list)");
    if (bytes[at] == 0x0D) break;
    if (at + kDescriptor > h.header_length)
      throw XbaseError(file, "header length " + std::to_string(h.header_length) +
                                 " cuts a field descriptor short");
    const std::string_view d = bytes.substr(at, kDescriptor);
    std::string_view name = d.substr(0, 11);
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    name = trim(name);
    const std::size_t index = h.structure.size();
    if (name.empty()) throw XbaseError(file, "field " + std::to_string(index + 1) + " has no name");
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20)
        throw XbaseError(file, "field " + std::to_string(index + 1) + " has an unreadable name");
    const char type = upper_cp852(d[11]);
    const std::string label = field_label(index, name);
    if (!valid_type(type))
      throw XbaseError(file,
                       label + ": unknown type " + hex_byte(static_cast<unsigned char>(d[11])));
    FieldDef f{upper(name), static_cast<FieldType>(type), static_cast<unsigned char>(d[16]),
               static_cast<unsigned char>(d[17])};
    switch (f.type) {
      case FieldType::kCharacter:
        // Clipper keeps the high byte of a wide character field in the
        // decimals byte.
        f.width += f.decimals * 256;
        f.decimals = 0;
        if (f.width == 0) throw XbaseError(file, label + ": width 0");
        break;
      case FieldType::kNumeric:
        if (f.width == 0 || f.width > 32 || (f.decimals > 0 && f.decimals >= f.width))
          throw XbaseError(file, label + ": impossible width " + std::to_string(f.width) + "," +
                                     std::to_string(f.decimals));
        break;
      case FieldType::kDate:
        if (f.width != 8) throw XbaseError(file, label + ": a date field must be 8 wide");
        f.decimals = 0;
        break;
      case FieldType::kLogical:
        if (f.width != 1) throw XbaseError(file, label + ": a logical field must be 1 wide");
        f.decimals = 0;
        break;
      case FieldType::kMemo:
        if (f.width != 10) throw XbaseError(file, label + ": a memo field must be 10 wide");
        f.decimals = 0;
        break;
    }
    h.offsets.push_back(length);
    length += f.width;
    h.structure.push_back(std::move(f));
    at += kDescriptor;
    if (h.structure.size() > static_cast<std::size_t>(kMaxFields))
      throw XbaseError(file, "too many fields");
  }
  if (h.structure.empty()) throw XbaseError(file, "no fields");
  if (h.header_length < at + 1)
    throw XbaseError(
        file, "header length " + std::to_string(h.header_length) + " does not match the fields");
  if (static_cast<std::uint32_t>(length) != h.record_length)
    throw XbaseError(file, "record length " + std::to_string(h.record_length) +
                               " does not match the fields (" + std::to_string(length) + ")");
  return h;
}

std::string make_dbf_header(const Structure& structure, std::uint32_t record_count,
                            Date last_update) {
  const std::size_t header_length = kPrefix + kDescriptor * structure.size() + 1;
  std::string b(header_length, '\0');
  b[0] = static_cast<char>(has_memo(structure) ? 0x83 : 0x03);
  b.replace(1, 3, date_bytes(last_update));
  put_u32(b, 4, record_count);
  put_u16(b, 8, static_cast<std::uint32_t>(header_length));
  put_u16(b, 10, static_cast<std::uint32_t>(record_length(structure)));
  std::size_t at = kPrefix;
  for (const auto& f : structure) {
    const std::string name = upper(f.name);
    std::memcpy(&b[at], name.data(), std::min<std::size_t>(name.size(), 10));
    b[at + 11] = static_cast<char>(f.type);
    if (f.type == FieldType::kCharacter) {
      b[at + 16] = static_cast<char>(f.width & 0xFF);
      b[at + 17] = static_cast<char>(f.width >> 8);
    } else {
      b[at + 16] = static_cast<char>(f.width);
      b[at + 17] = static_cast<char>(f.decimals);
    }
    at += kDescriptor;
  }
  b[at] = 0x0D;
  return b;
}

int open_table_file(const std::filesystem::path& file, bool& read_only) {
  read_only = false;
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    read_only = fd >= 0;
  }
  return fd;
}

std::string read_file_bytes(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_errno(file, "cannot be read");
  std::string out;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw_errno(file, "cannot be read");
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

DbfFile::DbfFile(std::filesystem::path path, int fd, bool read_only, DbfHeader header)
    : path_(std::move(path)), fd_(fd), read_only_(read_only), header_(std::move(header)) {}

DbfFile::~DbfFile() {
  ::close(fd_);
}

std::unique_ptr<DbfFile> DbfFile::open(const std::filesystem::path& file) {
  bool read_only = false;
  const int fd = open_table_file(file, read_only);
  if (fd < 0) throw_errno(file, "cannot be opened");
  return adopt(file, fd, read_only);
}

std::unique_ptr<DbfFile> DbfFile::adopt(const std::filesystem::path& file, int fd, bool read_only) {
  struct Closer {
    int fd;
    bool armed = true;
    ~Closer() {
      if (armed) ::close(fd);
    }
  } closer{fd};
  std::string head(kPrefix, '\0');
  ssize_t n = ::pread(fd, head.data(), kPrefix, 0);
  if (n < 0) throw_errno(file, "cannot be read");
  head.resize(static_cast<std::size_t>(n));
  if (head.size() >= 12) {
    const std::size_t header_length = get_u16(head, 8);
    if (header_length > head.size()) {
      head.resize(header_length);
      n = ::pread(fd, head.data(), header_length, 0);
      if (n < 0) throw_errno(file, "cannot be read");
      head.resize(static_cast<std::size_t>(n));
    }
  }
  DbfHeader header = parse_dbf_header(head, file);
  // The size is taken after the header: another workstation may be appending,
  // and a size read first would be older than the count.
  struct stat st;
  if (::fstat(fd, &st) != 0) throw_errno(file, "cannot be examined");
  const std::uint64_t needed =
      header.header_length + std::uint64_t{header.record_count} * header.record_length;
  if (static_cast<std::uint64_t>(st.st_size) < needed) {
    const std::uint64_t held =
        st.st_size < header.header_length
            ? 0
            : (static_cast<std::uint64_t>(st.st_size) - header.header_length) /
                  header.record_length;
    throw XbaseError(file, "truncated: the header counts " + std::to_string(header.record_count) +
                               " records, the file holds " + std::to_string(held));
  }
  closer.armed = false;
  return std::unique_ptr<DbfFile>(new DbfFile(file, fd, read_only, std::move(header)));
}

std::unique_ptr<DbfFile> DbfFile::create(const std::filesystem::path& file,
                                         const Structure& structure) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw_errno(file, "cannot be created");
  try {
    if (!try_lock(fd, kOpenModeLockOffset, 1, LockKind::kWrite))
      throw XbaseError(file, "in use by another program");
  } catch (const std::system_error& e) {
    ::close(fd);
    throw XbaseError(file, e.what());
  } catch (...) {
    ::close(fd);
    throw;
  }
  DbfHeader header;
  const std::string bytes = make_dbf_header(structure, 0, Date::today()) + '\x1A';
  header.version = static_cast<unsigned char>(bytes[0]);
  header.header_length = static_cast<std::uint32_t>(bytes.size() - 1);
  header.record_length = static_cast<std::uint32_t>(record_length(structure));
  header.structure = structure;
  for (auto& f : header.structure) f.name = upper(f.name);
  int offset = 1;
  for (const auto& f : structure) {
    header.offsets.push_back(offset);
    offset += f.width;
  }
  auto dbf = std::unique_ptr<DbfFile>(new DbfFile(file, fd, false, std::move(header)));
  dbf->write_at(0, bytes);
  return dbf;
}

std::uint32_t DbfFile::read_record_count() {
  char b[4];
  if (::pread(fd_, b, 4, 4) == 4) header_.record_count = get_u32(std::string_view(b, 4), 0);
  return header_.record_count;
}

void DbfFile::read_records(std::uint32_t first, std::uint32_t count, char* out) const {
  const std::size_t length = std::size_t{count} * header_.record_length;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(fd_, out + done, length - done, static_cast<off_t>(record_offset(first) + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(path_, "record " + std::to_string(first) + " cannot be read");
    if (n == 0)
      throw XbaseError(path_, "record " + std::to_string(first + done / header_.record_length) +
                                  " is cut short by the end of the file");
    done += static_cast<std::size_t>(n);
  }
}

void DbfFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (read_only_) throw XbaseError(path_, "opened read-only, cannot be written");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw_errno(path_, "cannot be written");
    done += static_cast<std::size_t>(n);
  }
}

void DbfFile::write_records(std::uint32_t first, std::string_view records, bool last) {
  if (!last) return write_at(record_offset(first), records);
  std::string with_mark;
  with_mark.reserve(records.size() + 1);
  with_mark.append(records);
  with_mark.push_back('\x1A');
  write_at(record_offset(first), with_mark);
}

void DbfFile::write_count() {
  std::string b = date_bytes(Date::today()) + std::string(4, '\0');
  put_u32(b, 3, header_.record_count);
  write_at(1, b);
}

void DbfFile::write_date() {
  write_at(1, date_bytes(Date::today()));
}

void DbfFile::truncate(std::uint32_t count) {
  if (read_only_) throw XbaseError(path_, "opened read-only, cannot be written");
  header_.record_count = count;
  write_at(record_offset(count + 1), "\x1A");
  if (::ftruncate(fd_, static_cast<off_t>(record_offset(count + 1) + 1)) != 0)
    throw_errno(path_, "cannot be shortened");
  write_count();
}

void DbfFile::sync() {
  if (!read_only_ && ::fsync(fd_) != 0) throw_errno(path_, "cannot be saved to disk");
}

}  // namespace dz::xbase
