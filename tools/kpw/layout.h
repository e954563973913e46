// What a character printer would put on paper for a list file: pages of
// positioned text runs, each in the pitch in force where it was printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dz::kpw {

inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kLineHeight = kPointsPerInch / 6;  // 6 lines per inch

struct Run {
  int row = 0;       // line on the page, from 0
  double x = 0;      // points from the left margin
  double pitch = 0;  // points per character before double width
  bool double_width = false;
  int chars = 0;
  std::string_view text;  // code page 852, inside the list handed to lay_out
  double width() const { return chars * pitch * (double_width ? 2 : 1); }
};

struct Page {
  bool landscape = false;
  std::vector<Run> runs;
  int rows() const;      // lines down to the last one with text
  double width() const;  // points from the left margin to the end of the widest run
};

enum class Duplex { kUnset, kOn, kOff };

struct Document {
  std::vector<Page> pages;
  Duplex duplex = Duplex::kUnset;  // as the list asked first
};

// Interprets list-file bytes (code page 852 with printer codes) starting
// at `base_cpi` characters per inch (10, or 12 for the narrower setting).
// The runs' texts point into `list_file`, which must outlive the document.
Document lay_out(std::string_view list_file, double base_cpi);

}  // namespace dz::kpw
