/*
 * Builds the PDF objects for a Type0 font over an embedded TrueType file, so that each byte of a
 * list, read as code page 852 through list_character, selects the glyph the font maps that
 * character to. write_list_font writes these objects in order: the compressed font file, its
 * descriptor, the CIDFontType2 with widths from widths(), an encoding CMap and a ToUnicode CMap,
 * both built by cmap(). It then writes the Type0 font that refers to all of them and returns its
 * number. Each object is reserved just before it is written, and later objects refer back by
 * number to earlier ones.
 */
#include "pdf_font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "deflater.h"

namespace dz::kpw {
namespace {

constexpr int kFirstCode = 0x20;  // below it the list has printer codes, never text
constexpr const char* kEncodingName = "DZ-CP852";

// A CMap from the list's bytes: to the font's glyphs (the encoding, whose
// character ids are glyph ids) or to Unicode (for readers of the text).
std::string cmap(const TrueTypeFont& font, bool to_unicode) {
  // The two CMaps differ in their system info, name and type. The encoding is type 1 with Identity
  // ordering, and ToUnicode is type 2 with UCS ordering. Both take one-byte codes from 00 to FF.
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (" +
      std::string(to_unicode ? "UCS" : "Identity") + ") /Supplement 0 >> def\n/CMapName /" +
      std::string(to_unicode ? "Adobe-Identity-UCS" : kEncodingName) + " def\n/CMapType " +
      (to_unicode ? "2" : "1") + " def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // Blocks of at most 100 entries, as CMaps have them.
  for (int first = kFirstCode; first <= 0xFF; first += 100) {
    // Blocks start at 0x20, 0x84 and 0xE8. The first two hold 100 entries each, and the last holds
    // 24 (0xE8 to 0xFF) because min caps it at 0xFF.
    const int last = std::min(first + 99, 0xFF);
    text += std::to_string(last - first + 1) + (to_unicode ? " beginbfchar\n" : " begincidchar\n");
    for (int byte = first; byte <= last; ++byte) {
      // In the encoding CMap the character id written is the glyph id itself, which CIDToGIDMap
      // /Identity in write_list_font passes straight through. A character the font lacks gets
      // glyph 0.
      const char32_t c = list_character(static_cast<unsigned char>(byte));
      char line[32];
      if (to_unicode)
        std::snprintf(line, sizeof line, "<%02X> <%04X>\n", byte, static_cast<unsigned>(c));
      else
        std::snprintf(line, sizeof line, "<%02X> %u\n", byte, unsigned{font.glyph_of(c)});
      text += line;
    }
    text += to_unicode ? "endbfchar\n" : "endcidchar\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

// The advances of the glyphs the codes reach, where they differ from the
// digit's, which stands as the default.
std::string widths(const TrueTypeFont& font, int default_width) {
  std::string w = "[";
  // Several bytes can reach one glyph, such as glyph 0 for every character the font lacks. The
  // glyphs are therefore sorted and deduplicated, so each appears once, in rising order, in the W
  // array.
  std::vector<std::uint16_t> glyphs;
  for (int byte = kFirstCode; byte <= 0xFF; ++byte)
    glyphs.push_back(font.glyph_of(list_character(static_cast<unsigned char>(byte))));
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  for (std::uint16_t glyph : glyphs)
    if (const int width = font.advance_of(glyph); width != default_width)
      w += " " + std::to_string(glyph) + " [" + std::to_string(width) + "]";
  return w + " ]";
}

}  // namespace

char32_t list_character(unsigned char byte) {
  // Bytes below 0x80 stand for themselves. Bytes 0x80 to 0xFF index entries 0 to 127 of the table
  // for the code page's upper half.
  return byte < 0x80 ? byte : cp852_detail::kHighHalf[byte - 0x80];
}

int write_list_font(PdfObjects& pdf, const TrueTypeFont& font) {
  const TrueTypeFont::Metrics& m = font.metrics();
  // /BaseFont and /FontName need some name, so a fixed one is used when the font yields no
  // PostScript name.
  const std::string name = font.postscript_name().empty() ? "ListFont" : font.postscript_name();
  // The advance of the digit zero becomes /DW, and widths() then lists only the glyphs whose
  // advance differs from it.
  const int default_width = font.advance_of(font.glyph_of('0'));

  const int file = pdf.reserve();
  // /Length1 is the font's uncompressed size, given beside the /Length that write_stream sets from
  // the compressed data.
  pdf.write_stream(file,
                   "/Length1 " + std::to_string(font.bytes().size()) + " /Filter /FlateDecode",
                   Deflater(Z_DEFAULT_COMPRESSION)(font.bytes()));
  // Flags: fixed pitch (1) where the font says so, and nonsymbolic (32):
  // its glyphs are Latin text.
  const int descriptor = pdf.reserve();
  // StemV is not read from the font: weights above 500 get 120, others 80. The italic angle is cut
  // to a whole number.
  pdf.write(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                            std::to_string(32 + (m.fixed_pitch ? 1 : 0)) + " /FontBBox [" +
                            std::to_string(m.x_min) + " " + std::to_string(m.y_min) + " " +
                            std::to_string(m.x_max) + " " + std::to_string(m.y_max) +
                            "] /ItalicAngle " + std::to_string(static_cast<int>(m.italic_angle)) +
                            " /Ascent " + std::to_string(m.ascent) + " /Descent " +
                            std::to_string(m.descent) + " /CapHeight " +
                            std::to_string(m.cap_height) + " /XHeight " +
                            std::to_string(m.x_height) + " /StemV " +
                            std::to_string(m.weight > 500 ? 120 : 80) + " /FontFile2 " +
                            std::to_string(file) + " 0 R >>");
  const int glyphs = pdf.reserve();
  // With CIDToGIDMap /Identity, the character ids the encoding CMap yields are used as glyph ids
  // unchanged.
  pdf.write(glyphs, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                        ">> /FontDescriptor " +
                        std::to_string(descriptor) + " 0 R /DW " + std::to_string(default_width) +
                        " /W " + widths(font, default_width) + " /CIDToGIDMap /Identity >>");
  const int encoding = pdf.reserve();
  // The encoding is embedded as a CMap stream under its own name, and the Type0 font refers to it
  // by object number.
  pdf.write_stream(encoding,
                   std::string("/Type /CMap /CMapName /") + kEncodingName +
                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
                   cmap(font, false));
  const int to_unicode = pdf.reserve();
  pdf.write_stream(to_unicode, "", cmap(font, true));
  const int type0 = pdf.reserve();
  // The pages name this object only; everything else is reached from it.
  pdf.write(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding " +
                       std::to_string(encoding) + " 0 R /DescendantFonts [" +
                       std::to_string(glyphs) + " 0 R] /ToUnicode " + std::to_string(to_unicode) +
                       " 0 R >>");
  return type0;
}

}  // namespace dz::kpw
