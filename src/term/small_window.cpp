/*
 * Builds the UTF-8 lines shown while the terminal window is too small. small_window_message()
 * formats two sentences with an empty line between them. add_wrapped() breaks each sentence into
 * lines no wider than the window, counting characters rather than bytes.
 */
#include "term/small_window.h"

#include <cstddef>
#include <string_view>

namespace dz::term {

namespace {

// Characters, not bytes: the message holds accented letters.
std::size_t characters(std::string_view utf8) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte accented
  // letter counts once.
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first `n` characters of `utf8`.
std::string_view first_characters(std::string_view utf8, std::size_t n) {
  // Stops at the lead byte of character n + 1. For n = 2 on "ab" followed by an accented letter,
  // the result is "ab", which ends just before that letter's first byte; when n covers the whole
  // string, all of it is returned.
  std::size_t i = 0;
  for (std::size_t seen = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return utf8.substr(0, i);
}

// Splits on single spaces, and the empty words that runs of spaces produce are skipped. A word
// wider than the window is cut into width-sized pieces, each on its own line, and its rest then
// joins lines like any other word. A word starts a new line when the line, one space and the word
// together would exceed the width.
void add_wrapped(std::vector<std::string>& lines, std::string_view text, std::size_t width) {
  std::string line;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    // A word longer than the window is cut, as there is nowhere else for it.
    while (characters(word) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      const std::string_view head = first_characters(word, width);
      lines.emplace_back(head);
      word.remove_prefix(head.size());
    }
    if (word.empty()) continue;
    if (!line.empty() && characters(line) + 1 + characters(word) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> small_window_message(int need_cols, int need_rows, int window_cols,
                                              int window_rows) {
  // A zero or negative width is raised to 1 so that first_characters() always takes at least one
  // character from an over-long word.
  const std::size_t width = window_cols > 0 ? static_cast<std::size_t>(window_cols) : 1;
  std::vector<std::string> out;
  add_wrapped(out,
              "A terminálablak túl kicsi: legalább " + std::to_string(need_cols) + " × " +
                  std::to_string(need_rows) + " karakter kell (most " +
                  std::to_string(window_cols) + " × " + std::to_string(window_rows) + ").",
              width);
  out.emplace_back();
  add_wrapped(out, "Nagyítsa meg az ablakot!", width);
  return out;
}

}  // namespace dz::term
