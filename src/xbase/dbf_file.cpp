/*
 * Reads, checks and writes .dbf tables. parse_dbf_header turns header bytes into a DbfHeader with
 * each field's record offset, make_dbf_header builds the bytes back from a Structure, and
 * structure_fault checks a structure before it is written. DbfFile owns the open File and a cached
 * header: adopt checks an existing file against its size, create writes an empty table, and the
 * record, count and truncate writers keep the header and the records in step. Record numbers are
 * 1-based and map to byte positions through record_offset.
 */
#include "xbase/dbf_file.h"

#include <algorithm>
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
// 32 + 32 × 2046 + 1 = 65505 fits the u16 header length; one field more gives 65537, which does
// not.
constexpr int kMaxFields = 2046;  // what a 16-bit header length leaves room for

// Little-endian reads. Each byte is widened through unsigned char so a high byte does not
// sign-extend. The caller must keep at + 3 inside b (at + 1 for get_u16).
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

// Takes a u32 but stores only its low 16 bits.
void put_u16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

// Byte 5 gives "0x05": always two upper-case digits.
std::string hex_byte(unsigned char b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

// Numbers fields from 1: index 0 named CODE gives "field 1 (CODE)".
std::string field_label(std::size_t index, std::string_view name) {
  return "field " + std::to_string(index + 1) + " (" + std::string(name) + ")";
}

bool valid_type(char t) {
  return t == 'C' || t == 'N' || t == 'D' || t == 'L' || t == 'M';
}

// The date bytes of a header: year - 1900, month, day.
std::string date_bytes(Date d) {
  // An empty date leaves all three bytes zero. The year is clamped to 1900..2155, because the byte
  // holds only 0..255.
  std::string b(3, '\0');
  if (!d.empty()) {
    b[0] = static_cast<char>(std::max(0, std::min(255, d.year() - 1900)));
    b[1] = static_cast<char>(d.month());
    b[2] = static_cast<char>(d.day());
  }
  return b;
}

}  // namespace

int record_length(const Structure& structure) {
  // Starts at 1 for the deleted-flag byte: fields of widths 10, 8 and 1 give 20.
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
  // Only the wanted name is trimmed; stored names are compared as they stand, upper-cased. The
  // result is the 0-based index of the first match, or -1.
  const std::string wanted = upper(trim(name));
  for (std::size_t i = 0; i < structure.size(); ++i)
    if (upper(structure[i].name) == wanted) return static_cast<int>(i);
  return -1;
}

// Returns an empty string for a sound structure. Otherwise it returns a message about the first
// fault met; fields are checked in order, and checking stops at that fault.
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
      // The first character must be an ASCII letter; digits and '_' are accepted only from the
      // second character on.
      const bool ok = letter || (k > 0 && (c == '_' || (c >= '0' && c <= '9')));
      if (!ok) return label + ": name may hold letters, digits and '_', starting with a letter";
    }
    // Duplicates are found case-insensitively, so "Code" and "CODE" clash.
    if (!names.insert(upper(f.name)).second) return label + ": name used twice";
    switch (f.type) {
      case FieldType::kCharacter:
        if (f.width < 1 || f.width > 254) return label + ": width must be 1 to 254";
        if (f.decimals != 0) return label + ": a character field has no decimals";
        break;
      case FieldType::kNumeric:
        if (f.width < 1 || f.width > 20) return label + ": width must be 1 to 20";
        // With decimals, the width must hold the point and at least one digit before it: width 5
        // allows at most 3 decimals, as in 9.999.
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
  // length is a long, at least 32 bits, so the sum of 2046 fields of 254 bytes each cannot
  // overflow before this check.
  if (length > 65535) return "records of " + std::to_string(length) + " bytes, at most 65535";
  return {};
}

// Only version bytes 0x03 and 0x83 are accepted. Descriptors are walked 32 bytes at a time from
// byte 32 up to the 0x0D terminator, bounded by both header_length and the bytes given. Each
// field's offset is taken from a running length that starts at 1.
DbfHeader parse_dbf_header(std::string_view bytes, const std::filesystem::path& file) {
  if (bytes.size() < kPrefix) throw XbaseError(file, "truncated header");
  DbfHeader h;
  h.version = static_cast<unsigned char>(bytes[0]);
  if (h.version != 0x03 && h.version != 0x83)
    throw XbaseError(file, "not a dBASE III table (version byte " + hex_byte(h.version) + ")");
  h.record_count = get_u32(bytes, 4);
  h.header_length = get_u16(bytes, 8);
  h.record_length = get_u16(bytes, 10);
  // Once this holds, every read bounded by header_length below stays inside bytes.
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
    // Cut at the first NUL, then trimmed; with no NUL, find gives npos and all 11 bytes are kept.
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    name = trim(name);
    const std::size_t index = h.structure.size();
    if (name.empty()) throw XbaseError(file, "field " + std::to_string(index + 1) + " has no name");
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20)
        throw XbaseError(file, "field " + std::to_string(index + 1) + " has an unreadable name");
    // The type letter is upper-cased, so 'c' reads as C; the error message shows the byte as
    // stored.
    const char type = upper_cp852(d[11]);
    const std::string label = field_label(index, name);
    if (!valid_type(type))
      throw XbaseError(file,
                       label + ": unknown type " + hex_byte(static_cast<unsigned char>(d[11])));
    // Width and decimals come from descriptor bytes 16 and 17, read unsigned.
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
        // Widths up to 32 are accepted when reading, more than structure_fault allows for new
        // tables; decimals must stay below the width.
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
    // Checked after the push, so the 2047th descriptor throws.
    if (h.structure.size() > static_cast<std::size_t>(kMaxFields))
      throw XbaseError(file, "too many fields");
  }
  if (h.structure.empty()) throw XbaseError(file, "no fields");
  // header_length may exceed the descriptors plus the terminator, as with the extra byte some
  // files carry, but it may not fall short of them.
  if (h.header_length < at + 1)
    throw XbaseError(
        file, "header length " + std::to_string(h.header_length) + " does not match the fields");
  // Both the running length and the stored record length include the flag byte.
  if (static_cast<std::uint32_t>(length) != h.record_length)
    throw XbaseError(file, "record length " + std::to_string(h.record_length) +
                               " does not match the fields (" + std::to_string(length) + ")");
  return h;
}

std::string make_dbf_header(const Structure& structure, std::uint32_t record_count,
                            Date last_update) {
  // Two fields give 32 + 64 + 1 = 97 bytes. The zero fill leaves reserved bytes at zero and
  // NUL-pads the names.
  const std::size_t header_length = kPrefix + kDescriptor * structure.size() + 1;
  std::string b(header_length, '\0');
  // 0x83 marks that a memo file belongs to the table.
  b[0] = static_cast<char>(has_memo(structure) ? 0x83 : 0x03);
  b.replace(1, 3, date_bytes(last_update));
  put_u32(b, 4, record_count);
  put_u16(b, 8, static_cast<std::uint32_t>(header_length));
  put_u16(b, 10, static_cast<std::uint32_t>(record_length(structure)));
  std::size_t at = kPrefix;
  for (const auto& f : structure) {
    const std::string name = upper(f.name);
    // Names longer than 10 are cut to 10, so byte 10 of the name area always stays NUL.
    std::memcpy(&b[at], name.data(), std::min<std::size_t>(name.size(), 10));
    b[at + 11] = static_cast<char>(f.type);
    // Character widths are split into a low byte and a high byte, the form parse_dbf_header joins
    // back: 300 becomes 44 and 1.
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

namespace {

// The header's bytes: the fixed part first, then as many as it says it has.
std::string read_header_bytes(const File& file) {
  // Reads the 32-byte prefix to learn header_length, then rereads the whole header from offset 0.
  // A short file yields fewer bytes, which parse_dbf_header reports as a truncated header.
  std::string head(kPrefix, '\0');
  head.resize(file.read_at(0, head.data(), kPrefix));
  if (head.size() >= 12) {
    const std::size_t header_length = get_u16(head, 8);
    if (header_length > head.size()) {
      head.resize(header_length);
      head.resize(file.read_at(0, head.data(), header_length));
    }
  }
  return head;
}

}  // namespace

DbfFile::DbfFile(std::unique_ptr<File> file, DbfHeader header)
    : file_(std::move(file)), header_(std::move(header)) {}

std::unique_ptr<DbfFile> DbfFile::adopt(std::unique_ptr<File> file) {
  DbfHeader header = parse_dbf_header(read_header_bytes(*file), file->path());
  // The size is taken after the header: another workstation may be appending,
  // and a size read first would be older than the count.
  const std::uint64_t size = file->size();
  // Computed in 64 bits so that count × length cannot overflow. Bytes beyond what is needed, such
  // as the 0x1A mark or records appended meanwhile, are accepted.
  const std::uint64_t needed =
      header.header_length + std::uint64_t{header.record_count} * header.record_length;
  if (size < needed) {
    // The number of whole records that fit after the header, 0 when the file is shorter than the
    // header itself.
    const std::uint64_t held =
        size < header.header_length ? 0 : (size - header.header_length) / header.record_length;
    throw XbaseError(file->path(), "truncated: the header counts " +
                                       std::to_string(header.record_count) +
                                       " records, the file holds " + std::to_string(held));
  }
  return std::unique_ptr<DbfFile>(new DbfFile(std::move(file), std::move(header)));
}

std::unique_ptr<DbfFile> DbfFile::create(FileSystem& files, const std::filesystem::path& file,
                                         const Structure& structure) {
  auto created = files.open(file, OpenMode::kCreate);
  // When another program holds the file, creation stops here with XbaseError.
  if (!mark_open(*created, Access::kExclusive)) throw XbaseError(file, "in use by another program");
  DbfHeader header;
  // The header is followed by the 0x1A end mark of an empty table; header_length counts the header
  // without that mark.
  const std::string bytes = make_dbf_header(structure, 0, Date::today()) + '\x1A';
  header.version = static_cast<unsigned char>(bytes[0]);
  header.header_length = static_cast<std::uint32_t>(bytes.size() - 1);
  header.record_length = static_cast<std::uint32_t>(record_length(structure));
  header.structure = structure;
  // Names are kept upper-cased, as parse_dbf_header returns them when the table is opened again.
  for (auto& f : header.structure) f.name = upper(f.name);
  int offset = 1;
  for (const auto& f : structure) {
    header.offsets.push_back(offset);
    offset += f.width;
  }
  auto dbf = std::unique_ptr<DbfFile>(new DbfFile(std::move(created), std::move(header)));
  // Goes through write_at, which refuses a read-only file.
  dbf->write_at(0, bytes);
  return dbf;
}

std::uint32_t DbfFile::read_record_count() {
  char b[4];
  // When the four bytes cannot all be read, the cached count is kept and returned.
  if (file_->read_at(4, b, 4) == 4) header_.record_count = get_u32(std::string_view(b, 4), 0);
  return header_.record_count;
}

void DbfFile::read_records(std::uint32_t first, std::uint32_t count, char* out) const {
  const std::size_t length = std::size_t{count} * header_.record_length;
  const std::size_t n = file_->read_at(record_offset(first), out, length);
  // The message names the first record not read in full: reading 3 records from record 5, with 2
  // whole records read, reports record 7.
  if (n < length)
    throw XbaseError(path(), "record " + std::to_string(first + n / header_.record_length) +
                                 " is cut short by the end of the file");
}

void DbfFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (read_only()) throw XbaseError(path(), "opened read-only, cannot be written");
  file_->write_at(offset, bytes);
}

void DbfFile::write_records(std::uint32_t first, std::string_view records, bool last) {
  // Without last, the records are written alone; with it, one 0x1A byte follows them in the same
  // write.
  if (!last) return write_at(record_offset(first), records);
  std::string with_mark;
  with_mark.reserve(records.size() + 1);
  with_mark.append(records);
  with_mark.push_back('\x1A');
  write_at(record_offset(first), with_mark);
}

void DbfFile::write_count() {
  // Seven bytes written from offset 1: the three date bytes, then the u32 count at file offsets
  // 4..7.
  std::string b = date_bytes(Date::today()) + std::string(4, '\0');
  put_u32(b, 3, header_.record_count);
  write_at(1, b);
}

void DbfFile::write_date() {
  write_at(1, date_bytes(Date::today()));
}

void DbfFile::truncate(std::uint32_t count) {
  if (read_only()) throw XbaseError(path(), "opened read-only, cannot be written");
  // The count goes first: a header that counts fewer records than the file
  // holds is sound, one that counts more is a damaged table.
  const std::uint32_t held = header_.record_count;
  header_.record_count = count;
  try {
    write_count();
  } catch (...) {
    // The cached count is put back when the header write fails, so the object still matches the
    // file.
    header_.record_count = held;
    throw;
  }
  // The mark goes right after record count, and the file is cut one byte later; truncate(0) leaves
  // the header and a single 0x1A.
  write_at(record_offset(count + 1), "\x1A");
  file_->truncate(record_offset(count + 1) + 1);
}

void DbfFile::sync() {
  // On a read-only file, sync does nothing.
  if (!read_only()) file_->sync();
}

}  // namespace dz::xbase
