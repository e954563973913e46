#include "page_text.h"

#include <hpdf_font.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/cp852.h"
#include "core/utf8_path.h"

namespace dz::kpw {
namespace {

char32_t code_point(unsigned char byte) {
  return byte < 0x80 ? byte : cp852_detail::kHighHalf[byte - 0x80];
}

// A byte inside a literal string, escaped where the string's syntax or the
// reading of line ends would take it otherwise.
std::string string_byte(unsigned char byte) {
  if (byte == '(' || byte == ')' || byte == '\\') return {'\\', static_cast<char>(byte)};
  if (byte == '\r') return "\\r";
  return std::string(1, static_cast<char>(byte));
}

// The page's content stream holds the text already compressed: its
// dictionary names the filter itself, which libharu writes only for the
// streams it compresses.
HPDF_STATUS name_flate_filter(HPDF_Dict, HPDF_Stream stream) {
  return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

constexpr const char* kCMapName = "DZ-CP852";

// The text is written in the list's own bytes, code page 852, one byte a
// character. The font's encoding gives each byte the font's character of
// that Unicode number (the numbers libharu's font program is indexed by);
// the table back to Unicode gives readers of the PDF the same characters.
std::string cmap(bool to_unicode) {
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (" +
      std::string(to_unicode ? "UCS" : "Identity") + ") /Supplement 0 >> def\n/CMapName /" +
      std::string(to_unicode ? "Adobe-Identity-UCS" : kCMapName) + " def\n/CMapType " +
      (to_unicode ? "2" : "1") + " def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // Blocks of at most 100 entries, as CMaps have them.
  for (int first = 0x20; first <= 0xFF; first += 100) {
    const int last = std::min(first + 99, 0xFF);
    text += std::to_string(last - first + 1) + (to_unicode ? " beginbfchar\n" : " begincidchar\n");
    for (int byte = first; byte <= last; ++byte) {
      const auto c = static_cast<unsigned>(code_point(static_cast<unsigned char>(byte)));
      char line[32];
      std::snprintf(line, sizeof line, to_unicode ? "<%02X> <%04X>\n" : "<%02X> %u\n", byte, c);
      text += line;
    }
    text += to_unicode ? "endbfchar\n" : "endcidchar\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

// Puts the encoding in place of libharu's two-byte one, and the table back
// to Unicode in place of libharu's, which maps to glyphs and which readers
// reject. False when libharu's objects are not there to change.
bool encode_in_code_page(HPDF_Font font) {
  auto* attr = static_cast<HPDF_FontAttr>(font->attr);
  if (attr->cmap_stream == nullptr) return false;
  HPDF_MemStream_FreeData(attr->cmap_stream->stream);
  HPDF_Stream_WriteStr(attr->cmap_stream->stream, cmap(true).c_str());

  const HPDF_Dict encoding = HPDF_DictStream_New(font->mmgr, attr->xref);
  const HPDF_Dict system = HPDF_Dict_New(font->mmgr);
  if (encoding == nullptr || system == nullptr) return false;
  HPDF_Dict_Add(system, "Registry", HPDF_String_New(font->mmgr, "Adobe", nullptr));
  HPDF_Dict_Add(system, "Ordering", HPDF_String_New(font->mmgr, "Identity", nullptr));
  HPDF_Dict_AddNumber(system, "Supplement", 0);
  HPDF_Dict_AddName(encoding, "Type", "CMap");
  HPDF_Dict_AddName(encoding, "CMapName", kCMapName);
  HPDF_Dict_Add(encoding, "CIDSystemInfo", system);
  HPDF_Stream_WriteStr(encoding->stream, cmap(false).c_str());
  return HPDF_Dict_Add(font, "Encoding", encoding) == HPDF_OK;
}

}  // namespace

PageText::PageText(HPDF_Doc pdf, const std::filesystem::path& font_file) {
  // With the UTF-8 encoder a TrueType font is embedded indexed by Unicode
  // numbers, every glyph of it at hand.
  HPDF_UseUTFEncodings(pdf);
  const char* name = HPDF_LoadTTFontFromFile(pdf, path_utf8(font_file).c_str(), HPDF_TRUE);
  if (name != nullptr) font_ = HPDF_GetFont(pdf, name, "UTF-8");
  if (font_ == nullptr) return;
  if (!encode_in_code_page(font_)) {
    font_ = nullptr;
    return;
  }
  const HPDF_INT digit = HPDF_Font_GetUnicodeWidth(font_, '0');
  em_advance_ = digit > 200 && digit < 1500 ? digit / 1000.0 : 0.6;
  // Asking for a width puts the character's glyph in the embedded font, so
  // every character a list can hold is there.
  monospaced_ = true;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const char32_t c = code_point(static_cast<unsigned char>(byte));
    const HPDF_INT width = HPDF_Font_GetUnicodeWidth(font_, static_cast<HPDF_UNICODE>(c));
    monospaced_ = monospaced_ && width == digit;
    advances_[byte] = width / 1000.0;
    codes_[byte] = string_byte(static_cast<unsigned char>(byte));
  }
  zip_ready_ = deflateInit(&zip_, Z_BEST_SPEED) == Z_OK;
}

PageText::~PageText() {
  if (zip_ready_) deflateEnd(&zip_);
}

void PageText::begin(HPDF_Page page) {
  page_ = page;
  size_ = 0;  // a page starts without a font
  content_ = "BT\n";
}

// Written as a whole number and its fraction: a page has hundreds of them,
// and the general conversion of a double is many times slower.
void PageText::append_number(double value, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long long fixed = std::llround(value * static_cast<double>(scale));
  if (fixed < 0) {
    content_ += '-';
    fixed = -fixed;
  }
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, fixed / scale).ptr;
  *end++ = '.';
  for (long long digit = scale / 10, rest = fixed % scale; digit > 0; digit /= 10) {
    *end++ = static_cast<char>('0' + rest / digit);
    rest %= digit;
  }
  *end++ = ' ';
  content_.append(text, end);
}

void PageText::append_matrix(double a, double d, double x, double y) {
  append_number(a, 4);
  content_ += "0 0 ";
  append_number(d, 4);
  append_number(x, 2);
  append_number(y, 2);
  content_ += "Tm ";
}

void PageText::draw(const Run& run, double left, double baseline, double scale) {
  const double size = run.pitch / em_advance_;
  if (size != size_) {
    content_ += '/';
    content_ += HPDF_Page_GetLocalFontName(page_, font_);
    content_ += ' ';
    append_number(size, 4);
    content_ += "Tf\n";
    size_ = size;
  }
  const double wide = run.double_width ? 2 : 1;
  if (monospaced_) {
    append_matrix(scale * wide, scale, left, baseline);
    content_ += '(';
    if (run.text.find_first_of("()\\") == std::string_view::npos)
      content_ += run.text;  // nearly every run: the list's bytes as they are
    else
      for (unsigned char byte : run.text) content_ += codes_[byte];
    content_ += ") Tj\n";
    return;
  }
  // Each character stands in the middle of its own cell so that columns
  // line up whatever the font's own advances.
  for (std::size_t column = 0; column < run.text.size(); ++column) {
    const auto byte = static_cast<unsigned char>(run.text[column]);
    const double x =
        static_cast<double>(column) * run.pitch + (run.pitch - advances_[byte] * size) / 2;
    append_matrix(scale * wide, scale, left + scale * wide * x, baseline);
    content_ += '(';
    content_ += codes_[byte];
    content_ += ") Tj\n";
  }
}

bool PageText::end() {
  content_ += "ET\n";
  if (!zip_ready_ || deflateReset(&zip_) != Z_OK) return false;
  packed_.resize(deflateBound(&zip_, static_cast<uLong>(content_.size())));
  zip_.next_in = reinterpret_cast<Bytef*>(content_.data());
  zip_.avail_in = static_cast<uInt>(content_.size());
  zip_.next_out = reinterpret_cast<Bytef*>(packed_.data());
  zip_.avail_out = static_cast<uInt>(packed_.size());
  if (deflate(&zip_, Z_FINISH) != Z_STREAM_END) return false;
  auto* attr = static_cast<HPDF_PageAttr>(page_->attr);
  attr->contents->write_fn = name_flate_filter;
  return HPDF_Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(packed_.data()),
                           static_cast<HPDF_UINT>(zip_.total_out)) == HPDF_OK;
}

}  // namespace dz::kpw
