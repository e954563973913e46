/*
 * Parses the parts of a TrueType file needed to embed it in a PDF: the table directory, metrics
 * from head, hhea, maxp, hmtx, OS/2 and post, the PostScript name, and a format-4 Unicode cmap
 * subtable. The constructor checks that every table lies inside the file and keeps offsets and
 * metrics scaled to 1000 units per em. glyph_of and advance_of read the kept bytes again on each
 * call through Reader, whose reads check their bounds and throw FontError. load_true_type_font
 * reads a whole file and prefixes any error with its path.
 */
#include "true_type_font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/c_file.h"
#include "core/utf8_path.h"

namespace dz::kpw {
namespace {

// Big-endian reads that refuse to step outside the file.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  std::uint32_t u32(std::size_t at) const {
    check(at, 4);
    return static_cast<std::uint32_t>(byte(at)) << 24 |
           static_cast<std::uint32_t>(byte(at + 1)) << 16 |
           static_cast<std::uint32_t>(byte(at + 2)) << 8 | byte(at + 3);
  }
  std::uint16_t u16(std::size_t at) const {
    check(at, 2);
    return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
  }
  std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::string_view bytes(std::size_t at, std::size_t length) const {
    check(at, length);
    return data_.substr(at, length);
  }
  // at is tested first so that size - at cannot wrap. Together the tests reject any range past the
  // end; for example, at 10 with length 4 fails in a 12-byte file.
  void check(std::size_t at, std::size_t length) const {
    if (at > data_.size() || length > data_.size() - at)
      throw FontError("the font file is cut short");
  }

 private:
  unsigned byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
  std::string_view data_;
};

struct Table {
  std::size_t offset = 0;
  std::size_t length = 0;
};

Table find_table(const Reader& file, const char* tag, bool required) {
  // The table count is at offset 4. The 16-byte records start at 12, each holding the tag,
  // checksum, offset and length.
  const std::uint16_t tables = file.u16(4);
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    // Four bytes are compared with the tag, so every tag passed here has four characters, as
    // "OS/2" does.
    if (file.bytes(record, 4) != tag) continue;
    const Table table{file.u32(record + 8), file.u32(record + 12)};
    file.check(table.offset, table.length);
    return table;
  }
  if (required) throw FontError(std::string("the font has no ") + tag + " table");
  return {};
}

// A PDF name takes the regular characters of printable ASCII.
std::string pdf_name_characters(std::string_view text) {
  std::string name;
  for (char c : text)
    if (c > ' ' && c < 0x7F && std::strchr("()<>[]{}/%#", c) == nullptr) name += c;
  return name;
}

std::string read_postscript_name(const Reader& file) {
  const Table table = find_table(file, "name", false);
  if (table.length == 0) return {};
  // The name table holds its record count at +2 and its string storage offset at +4. Its 12-byte
  // records start at +6.
  const std::uint16_t count = file.u16(table.offset + 2);
  const std::size_t strings = table.offset + file.u16(table.offset + 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = table.offset + 6 + 12 * i;
    // Name id 6 is the PostScript name. Each record has its platform at +0, name id at +6, length
    // at +8 and string offset at +10.
    if (file.u16(record + 6) != 6) continue;
    const std::uint16_t platform = file.u16(record);
    const std::string_view text = file.bytes(strings + file.u16(record + 10), file.u16(record + 8));
    // Platform 1 strings are single-byte, so they are filtered as they stand.
    if (platform == 1) return pdf_name_characters(text);
    if (platform == 0 || platform == 3) {  // UTF-16 big-endian
      std::string ascii;
      // Only code units whose high byte is zero are kept, so 00 41 00 72 gives "Ar".
      for (std::size_t k = 1; k < text.size(); k += 2)
        if (text[k - 1] == 0) ascii += text[k];
      return pdf_name_characters(ascii);
    }
  }
  return {};
}

// The format-4 subtable of the Unicode plane: Windows' Unicode map first,
// then the Unicode platform's.
std::size_t unicode_map(const Reader& file) {
  const Table table = find_table(file, "cmap", true);
  const std::uint16_t count = file.u16(table.offset + 2);
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t record = table.offset + 4 + 8 * i;
    const std::uint16_t platform = file.u16(record);
    const std::uint16_t encoding = file.u16(record + 2);
    const std::size_t at = table.offset + file.u32(record + 4);
    // Only format-4 subtables are considered, because glyph_of reads no other format.
    if (file.u16(at) != 4) continue;
    // Format 4 keeps its length at offset 2, so the whole subtable is checked here once.
    file.check(at, file.u16(at + 2));
    // Platform 3, encoding 1 is taken at once. Otherwise the first platform 0 subtable met is
    // kept.
    if (platform == 3 && encoding == 1) return at;
    if (platform == 0 && found == 0) found = at;
  }
  if (found == 0) throw FontError("the font has no map of Unicode characters");
  return found;
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::string bytes) : bytes_(std::move(bytes)) {
  const Reader file(bytes_);
  // The file is embedded whole: every table must be inside it, not only
  // the ones read here.
  for (std::size_t i = 0, tables = file.u16(4); i < tables; ++i)
    file.check(file.u32(12 + 16 * i + 8), file.u32(12 + 16 * i + 12));
  const Table head = find_table(file, "head", true);
  // A units-per-em below 16 is refused, which also keeps the division in scaled from dividing by
  // zero.
  units_per_em_ = file.u16(head.offset + 18);
  if (units_per_em_ < 16) throw FontError("the font has no size of its em");
  // The font's bounding box lies at head +36 to +42 as four signed values.
  metrics_.x_min = scaled(file.i16(head.offset + 36));
  metrics_.y_min = scaled(file.i16(head.offset + 38));
  metrics_.x_max = scaled(file.i16(head.offset + 40));
  metrics_.y_max = scaled(file.i16(head.offset + 42));

  const Table hhea = find_table(file, "hhea", true);
  metrics_.ascent = scaled(file.i16(hhea.offset + 4));
  metrics_.descent = scaled(file.i16(hhea.offset + 6));
  // numberOfHMetrics sits at hhea +34. Each long metric takes 4 bytes in hmtx, hence the check
  // against 4u * long_metrics_.
  long_metrics_ = file.u16(hhea.offset + 34);
  // numGlyphs sits at maxp +4; glyph_of refuses any glyph at or past it.
  glyphs_ = file.u16(find_table(file, "maxp", true).offset + 4);
  const Table hmtx = find_table(file, "hmtx", true);
  if (long_metrics_ == 0 || hmtx.length < 4u * long_metrics_)
    throw FontError("the font's advances are cut short");
  hmtx_ = hmtx.offset;

  // These defaults hold when OS/2 is missing, shorter than 90 bytes, or below version 2.
  metrics_.cap_height = metrics_.ascent;
  metrics_.x_height = metrics_.ascent / 2;
  // 90 bytes reach the cap height at +88. The weight at +4 is read whatever the version.
  if (const Table os2 = find_table(file, "OS/2", false); os2.length >= 90) {
    metrics_.weight = file.u16(os2.offset + 4);
    if (file.u16(os2.offset) >= 2) {
      metrics_.x_height = scaled(file.i16(os2.offset + 86));
      metrics_.cap_height = scaled(file.i16(os2.offset + 88));
    }
  }
  if (const Table post = find_table(file, "post", false); post.length >= 16) {
    // The italic angle is 16.16 fixed point; 0xFFF40000 gives -12.0.
    metrics_.italic_angle = static_cast<std::int32_t>(file.u32(post.offset + 4)) / 65536.0;
    metrics_.fixed_pitch = file.u32(post.offset + 12) != 0;
  }
  postscript_name_ = read_postscript_name(file);
  unicode_map_ = unicode_map(file);
}

// Cut toward zero, as other PDF writers give a font's metrics.
int TrueTypeFont::scaled(int units) const {
  // For example, with 2048 units per em, 1229 units give 1229000 / 2048 = 600, cut from 600.09.
  return units * 1000 / units_per_em_;
}

std::uint16_t TrueTypeFont::glyph_of(char32_t c) const {
  // Only the basic plane is reachable through a format-4 map.
  if (c > 0xFFFF) return 0;
  const Reader file(bytes_);
  // The segment count is stored doubled at +6. The end codes start at +14, and after a two-byte
  // pad come the start codes, deltas and range offsets, each array 2 * segments bytes long.
  const std::size_t segments = file.u16(unicode_map_ + 6) / 2;
  const std::size_t ends = unicode_map_ + 14;
  const std::size_t starts = ends + 2 * segments + 2;
  const std::size_t deltas = starts + 2 * segments;
  const std::size_t range_offsets = deltas + 2 * segments;
  for (std::size_t i = 0; i < segments; ++i) {
    // Segments rise by end code, so the first segment whose end reaches c is the only candidate. A
    // c below its start is unmapped.
    if (c > file.u16(ends + 2 * i)) continue;
    const std::uint16_t start = file.u16(starts + 2 * i);
    if (c < start) return 0;
    const std::uint16_t delta = file.u16(deltas + 2 * i);
    const std::size_t range_offset = file.u16(range_offsets + 2 * i);
    std::uint16_t glyph = static_cast<std::uint16_t>(c);
    if (range_offset != 0) {
      // A range offset counts from its own place in the array, hence the base range_offsets + 2 *
      // i.
      glyph = file.u16(range_offsets + 2 * i + range_offset + 2 * (c - start));
      if (glyph == 0) return 0;
    }
    // The delta is added modulo 65536, so c 0x41 with delta 0xFFE3 gives glyph 0x24.
    glyph = static_cast<std::uint16_t>(glyph + delta);
    return glyph < glyphs_ ? glyph : 0;
  }
  return 0;
}

int TrueTypeFont::advance_of(std::uint16_t glyph) const {
  const Reader file(bytes_);
  // Glyphs past numberOfHMetrics share the advance of the last long metric.
  const std::size_t metric = glyph < long_metrics_ ? glyph : long_metrics_ - 1u;
  return scaled(file.u16(hmtx_ + 4 * metric));
}

TrueTypeFont load_true_type_font(const std::filesystem::path& file) {
  auto fail = [&](int error) {
    return FontError("cannot read " + path_utf8(file) + ": " + std::strerror(error));
  };
  std::FILE* in = open_c_file(file, "rb");
  if (in == nullptr) throw fail(errno);
  std::string bytes;
  char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, n);
  // errno is taken straight after ferror, before fclose can change it.
  const int error = std::ferror(in) ? errno : 0;
  std::fclose(in);
  if (error != 0) throw fail(error);
  try {
    return TrueTypeFont(std::move(bytes));
  } catch (const FontError& e) {
    throw FontError(path_utf8(file) + ": " + e.what());
  }
}

}  // namespace dz::kpw
