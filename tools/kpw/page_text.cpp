#include "page_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pdf_font.h"

namespace dz::kpw {
namespace {

// A byte inside a literal string, escaped where the string's syntax or the
// reading of line ends would take it otherwise.
std::string string_byte(unsigned char byte) {
  if (byte == '(' || byte == ')' || byte == '\\') return {'\\', static_cast<char>(byte)};
  if (byte == '\r') return "\\r";
  return std::string(1, static_cast<char>(byte));
}

}  // namespace

PageText::PageText(const TrueTypeFont& font) {
  const int digit = font.advance_of(font.glyph_of('0'));
  em_advance_ = digit > 200 && digit < 1500 ? digit / 1000.0 : 0.6;
  monospaced_ = true;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    const int width =
        font.advance_of(font.glyph_of(list_character(static_cast<unsigned char>(byte))));
    monospaced_ = monospaced_ && width == digit;
    advances_[byte] = width / 1000.0;
    codes_[byte] = string_byte(static_cast<unsigned char>(byte));
  }
}

void PageText::begin() {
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
  // The fraction without its trailing zeros: most numbers of a page are
  // whole or nearly, and every byte is compressed.
  long long rest = fixed % scale;
  if (rest != 0) *end++ = '.';
  for (long long digit = scale / 10; rest != 0; digit /= 10) {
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
    content_ += kPageFontName;
    content_ += ' ';
    append_number(size, 4);
    content_ += "Tf\n";
    size_ = size;
  }
  const double wide = run.double_width ? 2 : 1;
  if (monospaced_) {
    append_matrix(scale * wide, scale, left, baseline);
    content_ += '(';
    // A byte at a time: find_first_of would search its set for each byte.
    const bool plain = std::none_of(run.text.begin(), run.text.end(),
                                    [](char c) { return c == '(' || c == ')' || c == '\\'; });
    if (plain)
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

std::string_view PageText::end() {
  content_ += "ET\n";
  return content_;
}

}  // namespace dz::kpw
