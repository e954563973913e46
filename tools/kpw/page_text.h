// The text of a PDF page in one TrueType font, written as the page's
// content stream by hand: one text matrix and one string per run, each
// page compressed on its own. libharu's own text calls measure and convert
// every character again and keep the whole document's text uncompressed
// until it is saved, many times slower for a long list.
#pragma once

#include <hpdf.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "layout.h"

namespace dz::kpw {

class PageText {
 public:
  // Loads `font_file` into `pdf`, embedded; loaded() tells whether it could.
  PageText(HPDF_Doc pdf, const std::filesystem::path& font_file);
  ~PageText();
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

  bool loaded() const { return font_ != nullptr; }

  void begin(HPDF_Page page);
  // Sets `run` from `left` with its baseline at `baseline` (points up from
  // the bottom of the page), every length shrunk by `scale`.
  void draw(const Run& run, double left, double baseline, double scale);
  // Puts the page's text into the page; false when that failed.
  bool end();

 private:
  void append_number(double value, int decimals);
  void append_matrix(double a, double d, double x, double y);

  HPDF_Font font_ = nullptr;
  double em_advance_ = 0.6;             // the advance of a digit per point of size
  bool monospaced_ = false;             // every character of the code page as wide as a digit
  std::array<std::string, 256> codes_;  // each byte as the font's code inside a string
  std::array<double, 256> advances_{};  // each byte's advance per point of size
  HPDF_Page page_ = nullptr;
  double size_ = 0;
  std::string content_;
  std::string packed_;
  z_stream zip_{};
  bool zip_ready_ = false;
};

}  // namespace dz::kpw
