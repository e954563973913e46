#include "pdf.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/new_file.h"
#include "core/utf8_path.h"
#include "font_file.h"
#include "page_text.h"

namespace dz::kpw {
namespace {

constexpr double kA4Width = 595.276;  // 210 mm
constexpr double kA4Height = 841.89;  // 297 mm
// Margins that keep 64 list lines with their heading on an upright sheet
// and 132 condensed columns across it, inside what office printers reach.
constexpr double kLeftMargin = 0.3 * kPointsPerInch;
constexpr double kTopMargin = 0.25 * kPointsPerInch;
constexpr double kRightMargin = 0.2 * kPointsPerInch;
constexpr double kBottomMargin = 0.2 * kPointsPerInch;
constexpr double kBaseline = 0.8 * kLineHeight;
// A page a little too long or too wide is shrunk to fit its sheet; a page
// much too long goes on over further sheets rather than become unreadable.
constexpr double kMinRowScale = 0.8;

struct Sheet {
  bool landscape = false;
  int first_row = 0;
  std::vector<const Run*> runs;

  int rows() const {
    int rows = 0;
    for (const Run* run : runs) rows = std::max(rows, run->row - first_row + 1);
    return rows;
  }
  double width() const {
    double width = 0;
    for (const Run* run : runs) width = std::max(width, run->x + run->width());
    return width;
  }
  double paper_width() const { return landscape ? kA4Height : kA4Width; }
  double paper_height() const { return landscape ? kA4Width : kA4Height; }
  double usable_width() const { return paper_width() - kLeftMargin - kRightMargin; }
  double usable_height() const { return paper_height() - kTopMargin - kBottomMargin; }
};

std::vector<Sheet> sheets_of(const Document& doc) {
  std::vector<Sheet> sheets;
  for (const Page& page : doc.pages) {
    Sheet sheet;
    sheet.landscape = page.landscape;
    const int capacity = static_cast<int>(sheet.usable_height() / kLineHeight);
    const int rows = page.rows();
    if (rows * kLineHeight * kMinRowScale <= sheet.usable_height()) {
      for (const Run& run : page.runs) sheet.runs.push_back(&run);
      sheets.push_back(std::move(sheet));
      continue;
    }
    for (int first = 0; first < rows; first += capacity) {
      Sheet part = sheet;
      part.first_row = first;
      for (const Run& run : page.runs)
        if (run.row >= first && run.row < first + capacity) part.runs.push_back(&run);
      sheets.push_back(std::move(part));
    }
  }
  return sheets;
}

// libharu tells of a failure through this handler and then returns an
// error from the call; the first one is kept for the message.
struct Failure {
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void keep_failure(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
  auto* failure = static_cast<Failure*>(data);
  if (failure->error == HPDF_OK) *failure = {error, detail};
}

struct PdfDoc {
  HPDF_Doc pdf;
  explicit PdfDoc(Failure& failure) : pdf(HPDF_New(keep_failure, &failure)) {}
  ~PdfDoc() { HPDF_Free(pdf); }
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;
};

std::string failure_text(const Failure& failure) {
  char text[64];
  std::snprintf(text, sizeof text, "PDF library error 0x%04X/%u",
                static_cast<unsigned>(failure.error), static_cast<unsigned>(failure.detail));
  return text;
}

// The whole PDF in memory; throws PdfError.
std::string render(const std::vector<Sheet>& sheets, const std::string& font,
                   const std::string& title, const SheetReport& on_sheet) {
  const std::filesystem::path font_file = find_font_file(font);
  if (font_file.empty()) throw PdfError(std::string("no font file for ") + kFallbackFamily);
  const int total = static_cast<int>(sheets.size());
  int done = 0;
  if (on_sheet) on_sheet(done, total);

  Failure failure;
  PdfDoc pdf(failure);
  if (pdf.pdf == nullptr) throw PdfError("out of memory");
  // The pages compress their own text (page_text.cpp).
  HPDF_SetCompressionMode(pdf.pdf, HPDF_COMP_ALL & ~HPDF_COMP_TEXT);
  HPDF_SetInfoAttr(pdf.pdf, HPDF_INFO_TITLE, title.c_str());
  HPDF_SetInfoAttr(pdf.pdf, HPDF_INFO_CREATOR, "kpw");
  PageText text(pdf.pdf, font_file);
  if (!text.loaded())
    throw PdfError("cannot use the font " + path_utf8(font_file) + ": " + failure_text(failure));
  for (const Sheet& sheet : sheets) {
    HPDF_Page page = HPDF_AddPage(pdf.pdf);
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(sheet.paper_width()));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(sheet.paper_height()));
    const double height = sheet.rows() * kLineHeight;
    const double width = sheet.width();
    double scale = 1;
    if (width > sheet.usable_width()) scale = sheet.usable_width() / width;
    if (height > sheet.usable_height()) scale = std::min(scale, sheet.usable_height() / height);
    text.begin(page);
    for (const Run* run : sheet.runs) {
      const double baseline = (run->row - sheet.first_row) * kLineHeight + kBaseline;
      text.draw(*run, kLeftMargin + scale * run->x,
                sheet.paper_height() - kTopMargin - scale * baseline, scale);
    }
    if (!text.end() && failure.error == HPDF_OK) throw PdfError("cannot compress a page");
    if (failure.error != HPDF_OK) break;
    // The last sheet is told done once the whole PDF is.
    if (on_sheet && done + 1 < total) on_sheet(++done, total);
  }
  std::string bytes;
  if (failure.error == HPDF_OK && HPDF_SaveToStream(pdf.pdf) == HPDF_OK) {
    bytes.resize(HPDF_GetStreamSize(pdf.pdf));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(pdf.pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
  }
  if (failure.error != HPDF_OK) throw PdfError(failure_text(failure));
  return bytes;
}

}  // namespace

void write_pdf(const Document& doc, const std::string& font, const std::string& title,
               const std::filesystem::path& out, const SheetReport& on_sheet) {
  const std::vector<Sheet> sheets = sheets_of(doc);
  const std::string bytes = [&] {
    try {
      return render(sheets, font, title, on_sheet);
    } catch (const PdfError& e) {
      throw PdfError("cannot write " + path_utf8(out) + ": " + e.what());
    }
  }();
  // Written beside the target and renamed into place, so a viewer or the
  // next run never finds half a PDF.
  const std::filesystem::path dir = out.has_parent_path() ? out.parent_path() : ".";
  std::filesystem::path temp;
  try {
    temp = write_new_file(dir, "." + path_utf8(out.filename()) + ".", "", bytes);
  } catch (const std::system_error& e) {
    throw PdfError("cannot write " + path_utf8(out) + ": " + e.code().message());
  }
  std::error_code ec;
  give_ordinary_permissions(temp, ec);  // the year directory's other users read it too
  if (!ec) std::filesystem::rename(temp, out, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw PdfError("cannot write " + path_utf8(out) + ": " + ec.message());
  }
  const int total = static_cast<int>(sheets.size());
  if (on_sheet && total > 0) on_sheet(total, total);
}

}  // namespace dz::kpw
