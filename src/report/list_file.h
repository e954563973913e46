// List files: the positioned printer output that every list and document is
// written to, and the printer codes they may carry.
//
// A list file holds code page 852 text for an Epson-compatible character
// printer: rows are reached with CR LF, columns with blanks, a new page
// starts with a form feed, and pitch, double width, duplex and orientation
// are switched by the control strings below. The print tool reads the same
// bytes back through PrinterCodeScanner, so the writer's idea of the print
// position and the tool's never drift apart.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dz {

// Printer control strings. The session variables of the same meaning
// (`CONDENSBE`, `ELITKI`, `DUPLEXBE` ...) hold these bytes; the duplex ones
// only on the printer settings that want them.
namespace escp {
inline constexpr std::string_view kCondensedOn = "\x0F";     // CONDENSBE
inline constexpr std::string_view kCondensedOff = "\x12";    // CONDENSKI
inline constexpr std::string_view kEliteOn = "\x1BM";        // ELITBE, 12 cpi
inline constexpr std::string_view kEliteOff = "\x1BP";       // ELITKI, 10 cpi
inline constexpr std::string_view kDoubleWidthOn = "\x0E";   // DUPBE, to the line end
inline constexpr std::string_view kDoubleWidthOff = "\x14";  // DUPKI
inline constexpr std::string_view kDuplexOff = "\x1BoS";     // DUPLEXKI
inline constexpr std::string_view kDuplexOn = "\x1BoV";      // DUPLEXBE
inline constexpr std::string_view kLandscape = "\x1BoL";     // wide documents
inline constexpr std::string_view kPortrait = "\x1BoP";      // back to upright pages
inline constexpr std::string_view kNewLine = "\r\n";         // NL
inline constexpr std::string_view kFormFeed = "\x0C";
inline constexpr int kPageLines = 64;  // LSOR: printed lines of a list page
inline constexpr int kTabWidth = 8;    // the printer's default tab stops
}  // namespace escp

// One unit of a list file as the printer reads it.
struct PrinterCode {
  enum class Kind {
    kText,  // printable bytes (0x20 and up, except 0x7F), one column each
    kCarriageReturn,
    kLineFeed,
    kFormFeed,
    kTab,
    kCondensedOn,
    kCondensedOff,
    kDoubleWidthOn,
    kDoubleWidthOff,
    kEliteOn,
    kPicaOn,
    kFifteenCpiOn,
    kReset,
    kDuplexOn,
    kDuplexOff,
    kLandscape,
    kPortrait,
    kOther,  // any other control byte or escape sequence: consumed, prints nothing
  };
  Kind kind = Kind::kOther;
  std::string_view bytes;
};

// Splits list-file bytes into runs of printable text and printer codes.
// Escape sequences are consumed whole, parameters included, so that no
// parameter byte is ever taken for text.
class PrinterCodeScanner {
 public:
  explicit PrinterCodeScanner(std::string_view data) : data_(data) {}
  // Fills `code` with the next unit; false at the end of the data.
  bool next(PrinterCode& code);

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

class ListFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list file being written. Positions are the printer's: `row()` counts
// lines from the top of the current page, `col()` characters from the left
// edge; control strings take no column.
class ListFile {
 public:
  ListFile() = default;
  ~ListFile();
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Creates `directory`/`name`.prn (".prn" is not doubled when `name` has
  // it), replacing an earlier one of the same name in any letter case so
  // that only the new list is left.
  void open(const std::filesystem::path& directory, std::string_view name);
  bool is_open() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

  // Moves to (row, col) and writes `text` there. A row above the current
  // one starts a new page; a column left of the current one on the same row
  // returns the carriage and overprints. Negative positions count as 0.
  void say(int row, int col, std::string_view text);
  void move_to(int row, int col);
  // Writes text or control strings at the current position.
  void write(std::string_view bytes);
  // Ends the page: form feed, back to row 0, column 0.
  void eject();
  // Flushes and closes; a failed write anywhere surfaces here at the latest.
  void close();

  int row() const { return row_; }
  int col() const { return col_; }

 private:
  void put(std::string_view bytes);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  int row_ = 0;
  int col_ = 0;
};

}  // namespace dz
