#include "pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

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
// Stand-ins for a named font that is not installed, in order.
constexpr const char* kFallbackFamilies = ",Liberation Mono,monospace";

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

// Gives every character exactly one cell of `pitch` so that columns line up
// whatever the font's own advance, fallback glyphs included.
void fit_to_grid(PangoGlyphString* glyphs, const char* item_text, int item_length, int pitch) {
  const int n = glyphs->num_glyphs;
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && !glyphs->glyphs[j].attr.is_cluster_start) ++j;
    const int start = glyphs->log_clusters[i];
    const int end = j < n ? glyphs->log_clusters[j] : item_length;
    const long chars = end > start ? g_utf8_strlen(item_text + start, end - start) : 1;
    int natural = 0;
    for (int k = i; k < j; ++k) natural += glyphs->glyphs[k].geometry.width;
    const int delta = static_cast<int>(chars) * pitch - natural;
    glyphs->glyphs[j - 1].geometry.width += delta;
    for (int k = i; k < j; ++k) glyphs->glyphs[k].geometry.x_offset += delta / 2;
    i = j;
  }
}

class Typesetter {
 public:
  Typesetter(cairo_t* cr, const std::string& font)
      : context_(pango_cairo_create_context(cr)), families_(font + kFallbackFamilies) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    em_advance_ = measure_em_advance();
  }
  ~Typesetter() {
    for (auto& [pitch, grid] : grids_)
      if (grid.font != nullptr) g_object_unref(grid.font);
    for (auto& [pitch, desc] : descriptions_) pango_font_description_free(desc);
    g_object_unref(context_);
  }
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  void draw(cairo_t* cr, const Run& run, double baseline_y) {
    if (!draw_on_grid(cr, run, baseline_y)) shape_and_draw(cr, run, baseline_y);
  }

 private:
  // A character of the main font placed in its cell: the glyph, and how far
  // it is moved right to sit in the middle of the cell.
  struct CellGlyph {
    unsigned long index = 0;
    double offset = 0;
  };
  // The main font of one pitch and the cells of the characters met so far;
  // a character the font lacks is remembered as such.
  struct Grid {
    PangoFont* font = nullptr;
    cairo_scaled_font_t* scaled = nullptr;
    std::unordered_map<gunichar, std::optional<CellGlyph>> cells;
  };

  Grid& grid(double pitch) {
    auto [it, added] = grids_.try_emplace(pitch);
    if (added) {
      it->second.font = pango_context_load_font(context_, description(pitch));
      if (it->second.font != nullptr)
        it->second.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(it->second.font));
    }
    return it->second;
  }

  const std::optional<CellGlyph>& cell(Grid& grid, gunichar c, double pitch) {
    auto [it, added] = grid.cells.try_emplace(c);
    if (!added) return it->second;
    char utf8[8];
    const int length = g_unichar_to_utf8(c, utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(grid.scaled, 0, 0, utf8, length, &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1 && glyphs[0].index != 0) {
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(grid.scaled, glyphs, 1, &extents);
      it->second = CellGlyph{glyphs[0].index, (pitch - extents.x_advance) / 2};
    }
    cairo_glyph_free(glyphs);
    return it->second;
  }

  // Lists are nearly all plain text in the main font: each character then
  // is one glyph in one cell, placed directly, which is many times quicker
  // than shaping. False (nothing drawn) for a run with a character the main
  // font lacks; shaping finds it a font.
  bool draw_on_grid(cairo_t* cr, const Run& run, double baseline_y) {
    Grid& g = grid(run.pitch);
    if (g.scaled == nullptr || cairo_scaled_font_status(g.scaled) != CAIRO_STATUS_SUCCESS)
      return false;
    glyphs_.clear();
    clusters_.clear();
    const char* const text = run.text.c_str();
    const char* const end = text + run.text.size();
    int column = 0;
    for (const char* at = text; at < end; ++column) {
      const char* next = g_utf8_next_char(at);
      const std::optional<CellGlyph>& c = cell(g, g_utf8_get_char(at), run.pitch);
      if (!c) return false;
      glyphs_.push_back({c->index, column * run.pitch + c->offset, 0});
      clusters_.push_back({static_cast<int>(next - at), 1});
      at = next;
    }
    cairo_save(cr);
    cairo_translate(cr, run.x, baseline_y);
    if (run.double_width) cairo_scale(cr, 2, 1);
    cairo_set_scaled_font(cr, g.scaled);
    cairo_show_text_glyphs(cr, text, static_cast<int>(run.text.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
    cairo_restore(cr);
    return true;
  }

  void shape_and_draw(cairo_t* cr, const Run& run, double baseline_y) {
    pango_context_set_font_description(context_, description(run.pitch));
    const char* text = run.text.c_str();
    const int length = static_cast<int>(run.text.size());
    PangoAttrList* attrs = pango_attr_list_new();
    GList* items = pango_itemize(context_, text, 0, length, attrs, nullptr);
    const int pitch_units = static_cast<int>(std::lround(run.pitch * PANGO_SCALE));

    cairo_save(cr);
    cairo_translate(cr, run.x, baseline_y);
    if (run.double_width) cairo_scale(cr, 2, 1);
    int chars_before = 0;
    for (GList* l = items; l != nullptr; l = l->next) {
      auto* item = static_cast<PangoItem*>(l->data);
      PangoGlyphString* glyphs = pango_glyph_string_new();
      pango_shape_full(text + item->offset, item->length, text, length, &item->analysis, glyphs);
      fit_to_grid(glyphs, text + item->offset, item->length, pitch_units);
      cairo_move_to(cr, chars_before * run.pitch, 0);
      PangoGlyphItem glyph_item{};
      glyph_item.item = item;
      glyph_item.glyphs = glyphs;
      pango_cairo_show_glyph_item(cr, text, &glyph_item);
      chars_before += item->num_chars;
      pango_glyph_string_free(glyphs);
      pango_item_free(item);
    }
    cairo_restore(cr);
    g_list_free(items);
    pango_attr_list_unref(attrs);
  }

  PangoFontDescription* new_description(double size) const {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, families_.c_str());
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    return desc;
  }

  // The font's character advance per point of size (0.6 for the Courier
  // family), so that a pitch gets the glyphs that naturally fill it.
  double measure_em_advance() {
    constexpr double kProbeSize = 100;
    PangoFontDescription* desc = new_description(kProbeSize);
    double advance = 0;
    if (PangoFont* font = pango_context_load_font(context_, desc)) {
      PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
      advance = pango_font_metrics_get_approximate_digit_width(metrics) /
                static_cast<double>(PANGO_SCALE) / kProbeSize;
      pango_font_metrics_unref(metrics);
      g_object_unref(font);
    }
    pango_font_description_free(desc);
    return advance > 0.2 && advance < 1.5 ? advance : 0.6;
  }

  PangoFontDescription* description(double pitch) {
    auto [it, added] = descriptions_.try_emplace(pitch, nullptr);
    if (added) it->second = new_description(pitch / em_advance_);
    return it->second;
  }

  PangoContext* context_;
  std::string families_;
  double em_advance_ = 0.6;
  std::map<double, PangoFontDescription*> descriptions_;
  std::map<double, Grid> grids_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
};

struct Sink {
  std::FILE* file = nullptr;
  int error = 0;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (std::fwrite(data, 1, length, sink->file) != length) {
    if (sink->error == 0) sink->error = errno;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Draws every sheet; returns cairo's verdict.
cairo_status_t render(const Document& doc, const std::string& font, const std::string& title,
                      Sink& sink, const SheetReport& on_sheet) {
  const std::vector<Sheet> sheets = sheets_of(doc);
  const int total = static_cast<int>(sheets.size());
  int done = 0;
  if (on_sheet) on_sheet(done, total);
  const bool first_landscape = !sheets.empty() && sheets.front().landscape;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      write_to_sink, &sink, first_landscape ? kA4Height : kA4Width,
      first_landscape ? kA4Width : kA4Height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kpw");
  cairo_t* cr = cairo_create(surface);
  {
    Typesetter typesetter(cr, font);
    for (const Sheet& sheet : sheets) {
      cairo_pdf_surface_set_size(surface, sheet.paper_width(), sheet.paper_height());
      const double height = sheet.rows() * kLineHeight;
      const double width = sheet.width();
      double scale = 1;
      if (width > sheet.usable_width()) scale = sheet.usable_width() / width;
      if (height > sheet.usable_height()) scale = std::min(scale, sheet.usable_height() / height);
      cairo_save(cr);
      cairo_translate(cr, kLeftMargin, kTopMargin);
      cairo_scale(cr, scale, scale);
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (const Run* run : sheet.runs)
        typesetter.draw(cr, *run, (run->row - sheet.first_row) * kLineHeight + kBaseline);
      cairo_restore(cr);
      cairo_show_page(cr);
      if (on_sheet) on_sheet(++done, total);
    }
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status;
}

}  // namespace

void write_pdf(const Document& doc, const std::string& font, const std::string& title,
               const std::filesystem::path& out, const SheetReport& on_sheet) {
  // Written beside the target and renamed into place, so a viewer or the
  // next run never finds half a PDF.
  const std::filesystem::path dir = out.has_parent_path() ? out.parent_path() : ".";
  std::string temp = (dir / ("." + out.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw PdfError("cannot write " + out.string() + ": " + std::strerror(errno));
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // the year directory's other users read it too

  Sink sink;
  sink.file = fdopen(fd, "wb");
  if (sink.file == nullptr) {
    const int error = errno;
    ::close(fd);
    unlink(temp.c_str());
    throw PdfError("cannot write " + out.string() + ": " + std::strerror(error));
  }
  const cairo_status_t status = render(doc, font, title, sink, on_sheet);
  if (sink.error == 0 && (std::fflush(sink.file) != 0 || std::ferror(sink.file) != 0))
    sink.error = errno;
  if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno;
  if (sink.error == 0 && status == CAIRO_STATUS_SUCCESS &&
      std::rename(temp.c_str(), out.c_str()) != 0)
    sink.error = errno;
  if (sink.error != 0 || status != CAIRO_STATUS_SUCCESS) {
    unlink(temp.c_str());
    throw PdfError("cannot write " + out.string() + ": " +
                   (sink.error != 0 ? std::strerror(sink.error) : cairo_status_to_string(status)));
  }
}

}  // namespace dz::kpw
