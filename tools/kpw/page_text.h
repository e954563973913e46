// The text of a PDF page in one font, written as the page's content
// stream: one text matrix and one string per run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "layout.h"
#include "true_type_font.h"

namespace dz::kpw {

// The name a page's resources give the list's font.
inline constexpr const char* kPageFontName = "F1";

class PageText {
 public:
  explicit PageText(const TrueTypeFont& font);

  void begin();
  // Sets `run` from `left` with its baseline at `baseline` (points up from
  // the bottom of the page), every length shrunk by `scale`.
  void draw(const Run& run, double left, double baseline, double scale);
  // The page's content stream, valid until the next begin().
  std::string_view end();

 private:
  void append_number(double value, int decimals);
  void append_matrix(double a, double d, double x, double y);

  double em_advance_ = 0.6;             // the advance of a digit per point of size
  bool monospaced_ = false;             // every character of the code page as wide as a digit
  std::array<std::string, 256> codes_;  // each byte as the font's code inside a string
  std::array<double, 256> advances_{};  // each byte's advance per point of size
  double size_ = 0;
  std::string content_;
};

}  // namespace dz::kpw
