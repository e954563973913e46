#include "report/list_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/c_file.h"
#include "core/utf8_path.h"

namespace dz {
namespace {

using Kind = PrinterCode::Kind;

unsigned char byte_at(std::string_view data, std::size_t i) {
  return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
}

std::size_t two_byte_count(std::string_view data, std::size_t low) {
  return byte_at(data, low) + 256u * byte_at(data, low + 1);
}

// Length of the escape sequence at data[0] (ESC), parameters and data
// included, as an Epson printer would consume it.
std::size_t escape_length(std::string_view data) {
  if (data.size() < 2) return data.size();
  const char command = data[1];
  switch (command) {
    case 'o':  // the duplex and orientation codes of the print tool
    case '!':
    case '-':
    case 'W':
    case 'w':
    case 'x':
    case 'k':
    case '3':
    case 'A':
    case 'J':
    case 'j':
    case 'l':
    case 'Q':
    case 'S':
    case 'N':
    case 'U':
    case 'p':
    case 'q':
    case 'R':
    case 't':
    case 'a':
    case 'r':
    case 'I':
    case 'i':
    case 's':
    case 'm':
    case '+':
    case '/':
      return 3;
    case '$':
    case '\\':
    case 'c':
    case 'e':
    case 'f':
      return 4;
    case 'X':
      return 5;
    case 'C':  // page length in lines, or in inches after a NUL
      return byte_at(data, 2) == 0 ? 4 : 3;
    case 'D':
    case 'B': {  // tab stops, closed by NUL
      const std::size_t end = data.find('\0', 2);
      return end == std::string_view::npos ? data.size() : end + 1;
    }
    case '(':
      return 5 + two_byte_count(data, 3);
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':  // bit images
      return 4 + two_byte_count(data, 2);
    case '*': {
      const unsigned mode = byte_at(data, 2);
      const std::size_t bytes_per_column = mode < 32 ? 1 : mode < 64 ? 3 : 6;
      return 5 + two_byte_count(data, 3) * bytes_per_column;
    }
    default:
      return 2;
  }
}

Kind escape_kind(std::string_view sequence) {
  if (sequence.size() < 2) return Kind::kOther;
  switch (sequence[1]) {
    case 'M':
      return Kind::kEliteOn;
    case 'P':
      return Kind::kPicaOn;
    case 'g':
      return Kind::kFifteenCpiOn;
    case '@':
      return Kind::kReset;
    case 'o':
      if (sequence.size() < 3) return Kind::kOther;
      switch (sequence[2]) {
        case 'V':
          return Kind::kDuplexOn;
        case 'S':
          return Kind::kDuplexOff;
        case 'L':
          return Kind::kLandscape;
        case 'P':
          return Kind::kPortrait;
      }
      return Kind::kOther;
  }
  return Kind::kOther;
}

Kind control_kind(unsigned char b) {
  switch (b) {
    case 0x0D:
      return Kind::kCarriageReturn;
    case 0x0A:
      return Kind::kLineFeed;
    case 0x0C:
      return Kind::kFormFeed;
    case 0x09:
      return Kind::kTab;
    case 0x0F:
      return Kind::kCondensedOn;
    case 0x12:
      return Kind::kCondensedOff;
    case 0x0E:
      return Kind::kDoubleWidthOn;
    case 0x14:
      return Kind::kDoubleWidthOff;
  }
  return Kind::kOther;
}

bool printable(unsigned char b) {
  return b >= 0x20 && b != 0x7F;
}

// Turns a name into its lower-case ASCII form for comparing file names.
std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool PrinterCodeScanner::next(PrinterCode& code) {
  if (pos_ >= data_.size()) return false;
  const std::string_view rest = data_.substr(pos_);
  const auto first = static_cast<unsigned char>(rest[0]);
  std::size_t length = 1;
  if (printable(first)) {
    while (length < rest.size() && printable(static_cast<unsigned char>(rest[length]))) ++length;
    code.kind = Kind::kText;
  } else if (first == 0x1B) {
    length = std::min(escape_length(rest), rest.size());
    code.kind = escape_kind(rest.substr(0, length));
  } else {
    code.kind = control_kind(first);
  }
  code.bytes = rest.substr(0, length);
  pos_ += length;
  return true;
}

ListFile::~ListFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void ListFile::open(const std::filesystem::path& directory, std::string_view name) {
  if (file_ != nullptr) close();
  std::string file_name = ascii_lower(std::string(name));
  if (!file_name.ends_with(".prn")) file_name += ".prn";
  // A list copied from another system may carry an upper-case name; it is
  // the same list and must not linger beside the new one.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    const std::string existing = path_utf8(entry.path().filename());
    if (existing != file_name && ascii_lower(existing) == file_name)
      std::filesystem::remove(entry.path(), ec);
  }
  path_ = directory / file_name;
  file_ = open_c_file(path_, "wb");
  if (file_ == nullptr)
    throw ListFileError("cannot create " + path_utf8(path_) + ": " + std::strerror(errno));
  row_ = 0;
  col_ = 0;
}

void ListFile::put(std::string_view bytes) {
  if (file_ == nullptr) throw ListFileError("list file is not open");
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw ListFileError("cannot write " + path_utf8(path_) + ": " + std::strerror(errno));
}

void ListFile::move_to(int row, int col) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  if (row < row_) eject();
  if (row > row_) {
    std::string line_ends;
    for (int r = row_; r < row; ++r) line_ends += escp::kNewLine;
    put(line_ends);
    row_ = row;
    col_ = 0;
  }
  if (col < col_) {
    put("\r");
    col_ = 0;
  }
  put(std::string(static_cast<std::size_t>(col - col_), ' '));
  col_ = col;
}

void ListFile::say(int row, int col, std::string_view text) {
  move_to(row, col);
  write(text);
}

void ListFile::write(std::string_view bytes) {
  put(bytes);
  PrinterCodeScanner scanner(bytes);
  PrinterCode code;
  while (scanner.next(code)) {
    switch (code.kind) {
      case Kind::kText:
        col_ += static_cast<int>(code.bytes.size());
        break;
      case Kind::kCarriageReturn:
        col_ = 0;
        break;
      case Kind::kLineFeed:
        ++row_;
        col_ = 0;
        break;
      case Kind::kFormFeed:
        row_ = 0;
        col_ = 0;
        break;
      case Kind::kTab:
        col_ = (col_ / escp::kTabWidth + 1) * escp::kTabWidth;
        break;
      default:
        break;
    }
  }
}

void ListFile::eject() {
  put(escp::kFormFeed);
  row_ = 0;
  col_ = 0;
}

void ListFile::close() {
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  file_ = nullptr;
  const bool write_failed = std::fflush(f) != 0 || std::ferror(f) != 0;
  const int saved_errno = errno;
  const bool close_failed = std::fclose(f) != 0;
  if (write_failed || close_failed)
    throw ListFileError("cannot write " + path_utf8(path_) + ": " +
                        std::strerror(write_failed ? saved_errno : errno));
}

}  // namespace dz
