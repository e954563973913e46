// What a PDF needs of a TrueType font file to embed it whole: its name, its
// metrics for the font descriptor, each character's glyph and each glyph's
// advance. A font file comes from outside: every table is read with bounds
// checks and a file that does not hold together is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace dz::kpw {

class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TrueTypeFont {
 public:
  // Reads the tables of the font file `bytes`; throws FontError.
  explicit TrueTypeFont(std::string bytes);

  const std::string& bytes() const { return bytes_; }
  // The PostScript name, as far as a PDF name can carry it; empty when the
  // font has none.
  const std::string& postscript_name() const { return postscript_name_; }

  // Lengths below are in thousandths of the font size, as a PDF gives them.
  struct Metrics {
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;  // the box around every glyph
    int ascent = 0, descent = 0, cap_height = 0, x_height = 0;
    double italic_angle = 0;
    bool fixed_pitch = false;
    int weight = 400;
  };
  const Metrics& metrics() const { return metrics_; }

  // The glyph of Unicode character `c`; 0 (the missing glyph) when the font
  // has none.
  std::uint16_t glyph_of(char32_t c) const;
  // The advance of `glyph` in thousandths of the font size.
  int advance_of(std::uint16_t glyph) const;

 private:
  int scaled(int units) const;

  std::string bytes_;
  std::string postscript_name_;
  Metrics metrics_;
  int units_per_em_ = 1000;
  std::size_t hmtx_ = 0;  // where the advances start
  std::uint16_t long_metrics_ = 0;
  std::uint16_t glyphs_ = 0;
  std::size_t unicode_map_ = 0;  // a format-4 character map of the Unicode plane
};

// The font file at `file`; throws FontError.
TrueTypeFont load_true_type_font(const std::filesystem::path& file);

}  // namespace dz::kpw
