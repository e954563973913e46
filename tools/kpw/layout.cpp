/*
 * Replays a list file's printer codes on a model of a character printer. lay_out feeds each
 * scanned code to a Printer, which tracks the pitch, the condensed and double-width modes, the row
 * and the horizontal position, and turns each text code into a Run on the current page. Form feeds
 * open pages, landscape and duplex codes are recorded on the page and the document, and finish
 * drops the trailing empty page.
 */
#include "layout.h"

#include <algorithm>

#include "report/list_file.h"

namespace dz::kpw {
namespace {

using Kind = PrinterCode::Kind;

enum class Pitch { kPica, kElite, kFifteen };

// The printer's state while it reads a list file.
class Printer {
 public:
  // A base of 12 cpi or more means elite and anything less means pica; reset returns to it.
  explicit Printer(double base_cpi) : base_(base_cpi >= 12 ? Pitch::kElite : Pitch::kPica) {
    reset();
    // One page exists from the start, so pages.back() is valid in every handler.
    doc_.pages.emplace_back();
  }

  void feed(const PrinterCode& code) {
    switch (code.kind) {
      case Kind::kText:
        text(code.bytes);
        break;
      case Kind::kCarriageReturn:
        x_ = 0;
        col_ = 0;
        break;
      case Kind::kLineFeed:
        ++row_;
        x_ = 0;
        col_ = 0;
        double_width_ = false;  // double width lasts to the end of the line
        break;
      case Kind::kFormFeed: {
        // A list's pages are much alike: room for as many runs as the last
        // one had spares growing the new one run by run.
        const std::size_t runs = doc_.pages.back().runs.size();
        doc_.pages.emplace_back();
        // A new page takes the orientation in force.
        doc_.pages.back().landscape = landscape_;
        doc_.pages.back().runs.reserve(runs);
        row_ = 0;
        x_ = 0;
        col_ = 0;
        double_width_ = false;
        break;
      }
      case Kind::kTab: {
        // The position always moves forward: with a tab width of 8, column 5 goes to 8 and column
        // 8 goes to 16.
        const int next = (col_ / escp::kTabWidth + 1) * escp::kTabWidth;
        x_ += (next - col_) * advance();
        col_ = next;
        break;
      }
      case Kind::kCondensedOn:
        condensed_ = true;
        break;
      case Kind::kCondensedOff:
        condensed_ = false;
        break;
      case Kind::kDoubleWidthOn:
        double_width_ = true;
        break;
      case Kind::kDoubleWidthOff:
        double_width_ = false;
        break;
      case Kind::kEliteOn:
        pitch_ = Pitch::kElite;
        break;
      case Kind::kPicaOn:
        pitch_ = Pitch::kPica;
        break;
      case Kind::kFifteenCpiOn:
        pitch_ = Pitch::kFifteen;
        break;
      case Kind::kReset:
        reset();
        break;
      case Kind::kDuplexOn:
      case Kind::kDuplexOff:
        // The first duplex code wins, and later ones are ignored.
        if (doc_.duplex == Duplex::kUnset)
          doc_.duplex = code.kind == Kind::kDuplexOn ? Duplex::kOn : Duplex::kOff;
        break;
      case Kind::kLandscape:
      case Kind::kPortrait:
        // Turning the paper only makes sense before anything is printed on
        // it; otherwise it applies from the next page.
        landscape_ = code.kind == Kind::kLandscape;
        if (doc_.pages.back().runs.empty()) doc_.pages.back().landscape = landscape_;
        break;
      case Kind::kOther:
        break;
    }
  }

  Document finish() {
    // Every list ends with an eject; the empty sheet after it is not a page.
    if (doc_.pages.size() > 1 && doc_.pages.back().runs.empty()) doc_.pages.pop_back();
    return std::move(doc_);
  }

 private:
  void reset() {
    pitch_ = base_;
    condensed_ = false;
    double_width_ = false;
  }

  double cpi() const {
    switch (pitch_) {
      case Pitch::kPica:
        // Condensed pica is 17.14 cpi and condensed elite is 20, while 15 cpi ignores condensed.
        return condensed_ ? 17.14 : 10;
      case Pitch::kElite:
        return condensed_ ? 20 : 12;
      case Pitch::kFifteen:
        return 15;
    }
    return 10;
  }
  // In points per character: 10 cpi gives 7.2 and 12 cpi gives 6.
  double pitch() const { return kPointsPerInch / cpi(); }
  double advance() const { return pitch() * (double_width_ ? 2 : 1); }

  void text(std::string_view bytes) {
    // Blanks at either end print nothing, so the run starts at the first non-blank character. With
    // "  AB " at x 0 and 10 cpi, the run has x 14.4 and 2 chars, and x_ then moves by 36. Text
    // that is all blanks only moves the position.
    const std::size_t first = bytes.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      const std::size_t last = bytes.find_last_not_of(' ');
      Run run;
      run.row = row_;
      run.x = x_ + static_cast<double>(first) * advance();
      run.pitch = pitch();
      run.double_width = double_width_;
      run.chars = static_cast<int>(last - first + 1);
      // This is a view into the list, not a copy.
      run.text = bytes.substr(first, last - first + 1);
      doc_.pages.back().runs.push_back(std::move(run));
    }
    x_ += static_cast<double>(bytes.size()) * advance();
    col_ += static_cast<int>(bytes.size());
  }

  Document doc_;
  Pitch base_;
  Pitch pitch_ = Pitch::kPica;
  bool condensed_ = false;
  bool double_width_ = false;
  bool landscape_ = false;
  int row_ = 0;
  int col_ = 0;
  double x_ = 0;
};

}  // namespace

int Page::rows() const {
  int rows = 0;
  // This is the last row with text plus one, or 0 on a page without runs.
  for (const Run& run : runs) rows = std::max(rows, run.row + 1);
  return rows;
}

double Page::width() const {
  double width = 0;
  for (const Run& run : runs) width = std::max(width, run.x + run.width());
  return width;
}

Document lay_out(std::string_view list_file, double base_cpi) {
  Printer printer(base_cpi);
  PrinterCodeScanner scanner(list_file);
  PrinterCode code;
  while (scanner.next(code)) printer.feed(code);
  return printer.finish();
}

}  // namespace dz::kpw
