#include "pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "core/c_file.h"
#include "core/new_file.h"
#include "core/utf8_path.h"
#include "deflater.h"
#include "font_file.h"
#include "page_text.h"
#include "pdf_font.h"
#include "pdf_objects.h"
#include "true_type_font.h"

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

// A sheet's size as a single-precision number to five decimals, the size
// kpw's PDFs have always carried: a line that falls on a pixel's edge
// renders as it always did.
std::string sheet_size(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(static_cast<float>(value)));
  std::string size = text;
  size.erase(size.find_last_not_of('0') + 1);
  if (size.back() == '.') size.pop_back();
  return size;
}

// Writes the sheets' PDF to `file`; throws PdfError.
void render(const std::vector<Sheet>& sheets, const TrueTypeFont& font, const std::string& title,
            std::FILE* file, const SheetReport& on_sheet) {
  const int total = static_cast<int>(sheets.size());
  if (on_sheet) on_sheet(0, total);
  PdfObjects pdf(file);
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();  // written last, when its pages are known
  const int info = pdf.reserve();
  pdf.write(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.write(info, "<< /Title " + pdf_text_string(title) + " /Creator (kpw) >>");
  const std::string resources = " /Resources << /Font << /" + std::string(kPageFontName) + " " +
                                std::to_string(write_list_font(pdf, font)) + " 0 R >> >> /Parent " +
                                std::to_string(tree) + " 0 R >>";

  PageText text(font);
  Deflater deflate(Z_BEST_SPEED);
  std::string kids;
  for (int done = 0; done < total; ++done) {
    const Sheet& sheet = sheets[static_cast<std::size_t>(done)];
    const double height = sheet.rows() * kLineHeight;
    const double width = sheet.width();
    double scale = 1;
    if (width > sheet.usable_width()) scale = sheet.usable_width() / width;
    if (height > sheet.usable_height()) scale = std::min(scale, sheet.usable_height() / height);
    text.begin();
    for (const Run* run : sheet.runs) {
      const double baseline = (run->row - sheet.first_row) * kLineHeight + kBaseline;
      text.draw(*run, kLeftMargin + scale * run->x,
                sheet.paper_height() - kTopMargin - scale * baseline, scale);
    }
    const int contents = pdf.reserve();
    pdf.write_stream(contents, "/Filter /FlateDecode", deflate(text.end()));
    const int page = pdf.reserve();
    pdf.write(page, "<< /Type /Page /MediaBox [0 0 " + sheet_size(sheet.paper_width()) + " " +
                        sheet_size(sheet.paper_height()) + "] /Contents " +
                        std::to_string(contents) + " 0 R" + resources);
    kids += std::to_string(page) + " 0 R ";
    // The last sheet is told done once the whole PDF is.
    if (on_sheet && done + 1 < total) on_sheet(done + 1, total);
  }
  pdf.write(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(total) + " >>");
  pdf.finish(catalog, info);
}

// A new file beside `out`, to be renamed into place when it is whole, so
// that a viewer or the next run never finds half a PDF.
std::filesystem::path new_file_beside(const std::filesystem::path& out) {
  const std::filesystem::path dir = out.has_parent_path() ? out.parent_path() : ".";
  try {
    return write_new_file(dir, "." + path_utf8(out.filename()) + ".", "", "");
  } catch (const std::system_error& e) {
    throw PdfError(e.code().message());
  }
}

void remove_unfinished(const std::filesystem::path& temp) {
  std::error_code ignored;
  if (!temp.empty()) std::filesystem::remove(temp, ignored);
}

}  // namespace

void write_pdf(const Document& doc, const std::string& font_family, const std::string& title,
               const std::filesystem::path& out, const SheetReport& on_sheet) {
  const std::vector<Sheet> sheets = sheets_of(doc);
  std::filesystem::path temp;
  try {
    const std::filesystem::path font_file = find_font_file(font_family);
    if (font_file.empty()) throw PdfError(std::string("no font file for ") + kFallbackFamily);
    const TrueTypeFont font = [&] {
      try {
        return load_true_type_font(font_file);
      } catch (const FontError& e) {
        throw PdfError(std::string("cannot use the font ") + e.what());
      }
    }();
    temp = new_file_beside(out);
    std::FILE* file = open_c_file(temp, "wb");
    if (file == nullptr) throw PdfError(std::strerror(errno));
    try {
      render(sheets, font, title, file, on_sheet);
    } catch (...) {
      std::fclose(file);
      throw;
    }
    if (std::fclose(file) != 0) throw PdfError(std::strerror(errno));
    std::error_code ec;
    give_ordinary_permissions(temp, ec);  // the year directory's other users read it too
    if (!ec) std::filesystem::rename(temp, out, ec);
    if (ec) throw PdfError(ec.message());
  } catch (const PdfError& e) {
    remove_unfinished(temp);
    throw PdfError("cannot write " + path_utf8(out) + ": " + e.what());
  } catch (...) {
    remove_unfinished(temp);
    throw;
  }
  const int total = static_cast<int>(sheets.size());
  if (on_sheet && total > 0) on_sheet(total, total);
}

}  // namespace dz::kpw
