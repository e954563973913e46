/*
 * Checks small_window_message, the text shown when the window is smaller than the screen needs.
 * Every line must fit the window's width in characters, and each size must stay whole on one line.
 */
#include "term/small_window.h"

#include <gtest/gtest.h>

#include <string>

namespace dz::term {
namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so "×", two bytes, counts as
// one.
std::size_t characters(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TEST(SmallWindow, TheMessageFitsTheWindowWithoutBreakingANumber) {
  for (const int cols : {79, 70, 40, 20, 12}) {
    SCOPED_TRACE(cols);
    // Needs 80 × 25 and has cols × 20, for example 40 × 20.
    const auto lines = small_window_message(80, 25, cols, 20);
    std::string all;
    for (const std::string& line : lines) {
      EXPECT_LE(characters(line), static_cast<std::size_t>(cols)) << line;
      // Joining the lines with blanks lets the finds below fail if a size is split across two
      // lines.
      all += line + " ";
    }
    EXPECT_NE(all.find(" 80 × 25 "), std::string::npos) << all;
    EXPECT_NE(all.find(" " + std::to_string(cols) + " × 20)"), std::string::npos) << all;
    EXPECT_NE(all.find("Nagyítsa meg az ablakot!"), std::string::npos) << all;
  }
  // Narrower than a word: the word is cut, still within the window.
  for (const std::string& line : small_window_message(80, 25, 5, 3))
    EXPECT_LE(characters(line), 5u) << line;
}

}  // namespace
}  // namespace dz::term
