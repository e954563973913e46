// The program's own pager: shows a list file (or any text file) on the
// console when the installation names no outside viewer.
//
// The text is read as the printer reads it (report/pager_text.h); a file
// is kept on disk and only the lines on the screen are held.
//
// The screen: row 0 the file name and the position, the rows below the text,
// the last row the keys (and the search prompt). Up/Down scroll by a line,
// PgUp/PgDn by a screenful, Home/End (also Ctrl-Home/End, Ctrl-PgUp/PgDn) go
// to the start and the end, Left/Right move sideways through wide lists, F7
// or "/" asks for a text to find (letter case does not matter), F3 or "n"
// finds its next occurrence, wrapping round at the end; Esc leaves. Keys
// bound to actions are not run while the pager waits: the pager reads keys
// itself, so PgDn pages here rather than finishing a form.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/pager_text.h"
#include "term/color.h"
#include "term/console.h"

namespace dz::report {

struct PagerColors {
  term::Attr text = term::parse_attr("w/n");
  term::Attr status = term::parse_attr("n/bg");
  term::Attr page_break = term::parse_attr("g/n");
  term::Attr match = term::parse_attr("n/gr*");
  term::Attr keys = term::parse_attr("w/n");
};

class Pager {
 public:
  // `title` (code page 852) heads the screen, usually the file's name.
  Pager(term::Console& console, std::string title, std::vector<PagerLine> lines,
        PagerColors colors = {});
  Pager(term::Console& console, std::string title, std::unique_ptr<PagerText> text,
        PagerColors colors = {});

  // Shows the text and handles keys until Esc. The screen is left as the
  // pager drew it; the caller restores what was under it.
  void run();

  // The first line and the first column on the screen (0-based), for tests.
  int top() const { return top_; }
  int left() const { return left_; }

 private:
  int text_rows() const;
  int last_top() const;
  void draw();
  void draw_keys();
  bool ask_search();
  void find_next(bool from_top_line);
  void scroll_to_match();

  term::Console& console_;
  std::string title_;
  std::unique_ptr<PagerText> text_;
  PagerColors colors_;
  int top_ = 0;
  int left_ = 0;
  std::string search_;   // code page 852
  int match_line_ = -1;  // line of the current match, -1 for none
  int match_col_ = 0;
  std::string notice_;  // shown on the key row until the next key
};

// Reads `file` and runs the pager on it. Throws std::system_error when the
// file cannot be read.
void page_file(term::Console& console, const std::filesystem::path& file, PagerColors colors = {});

}  // namespace dz::report
