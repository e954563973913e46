#include "report/pager.h"

#include <algorithm>
#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::report {

namespace fs = std::filesystem;
using term::key::fn;

namespace {

constexpr int kSideStep = 10;  // columns per Left/Right

}  // namespace

Pager::Pager(term::Console& console, std::string title, std::vector<PagerLine> lines,
             PagerColors colors)
    : Pager(console, std::move(title), text_of_lines(std::move(lines)), colors) {}

Pager::Pager(term::Console& console, std::string title, std::unique_ptr<PagerText> text,
             PagerColors colors)
    : console_(console), title_(std::move(title)), text_(std::move(text)), colors_(colors) {}

int Pager::text_rows() const {
  return std::max(console_.screen().rows() - 2, 1);
}

int Pager::last_top() const {
  return std::max(static_cast<int>(text_->size()) - text_rows(), 0);
}

void Pager::draw() {
  term::Screen& s = console_.screen();
  const int cols = s.cols();
  const int rows = text_rows();

  s.clear(0, 0, 0, cols - 1, colors_.status);
  s.write(0, 1, title_, colors_.status);
  const int total = static_cast<int>(text_->size());
  const int last_shown = std::min(top_ + rows, total);
  const std::string where = std::string("Sor "_cp) + std::to_string(total == 0 ? 0 : top_ + 1) +
                            "-" + std::to_string(last_shown) + "/" + std::to_string(total) +
                            std::string("  Oszlop "_cp) + std::to_string(left_ + 1) + " ";
  s.write(0, std::max(cols - static_cast<int>(where.size()), 0), where, colors_.status);

  for (int r = 0; r < rows; ++r) {
    const int row = r + 1;
    const int index = top_ + r;
    s.clear(row, 0, row, cols - 1, colors_.text);
    if (index >= total) continue;
    const PagerLine line = text_->line(static_cast<std::size_t>(index));
    if (line.page_break) {
      s.hline(row, 0, cols - 1, "═"_cp[0], colors_.page_break);
      s.write(row, 3, " " + std::to_string(line.page) + std::string(". oldal "_cp),
              colors_.page_break);
      continue;
    }
    if (static_cast<int>(line.text.size()) > left_)
      s.write(row, 0, std::string_view(line.text).substr(static_cast<std::size_t>(left_)),
              colors_.text);
    if (index == match_line_) {
      const int from = match_col_ - left_;
      const int to = from + static_cast<int>(search_.size()) - 1;
      if (to >= 0 && from < cols)
        s.set_attr(row, std::max(from, 0), row, std::min(to, cols - 1), colors_.match);
    }
  }
  draw_keys();
}

void Pager::draw_keys() {
  term::Screen& s = console_.screen();
  const int row = s.rows() - 1;
  s.clear(row, 0, row, s.cols() - 1, colors_.keys);
  if (!notice_.empty()) {
    s.write(row, 0, notice_, colors_.keys);
    return;
  }
  s.write(row, 0,
          " Esc Kilépés  \x18\x19 PgUp PgDn Home End \x1B\x1A Lapozás  F7 Keresés  F3 Következő"_cp,
          colors_.keys);
}

bool Pager::ask_search() {
  term::Screen& s = console_.screen();
  const int row = s.rows() - 1;
  const std::string prompt = std::string("Keresés: "_cp);
  const int start = static_cast<int>(prompt.size());
  const int width = std::max(s.cols() - start - 1, 1);
  std::string typed = search_;
  bool first = true;
  const term::CursorShape shape = s.set_cursor_shape(term::CursorShape::kNormal);
  bool accepted = false;
  for (;;) {
    s.clear(row, 0, row, s.cols() - 1, colors_.keys);
    s.write(row, 0, prompt, colors_.keys);
    const std::string_view shown =
        std::string_view(typed).substr(typed.size() > static_cast<std::size_t>(width)
                                           ? typed.size() - static_cast<std::size_t>(width)
                                           : 0);
    s.write(row, start, shown, colors_.match);
    s.set_cursor(row, start + static_cast<int>(shown.size()));
    const term::Key k = console_.read_key().key;
    if (k == term::key::kEsc) break;
    if (k == term::key::kEnter) {
      accepted = !typed.empty();
      break;
    }
    if (k == term::key::kBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (term::key::is_char(k)) {
      // The first character typed replaces the previous search.
      if (first) typed.clear();
      typed.push_back(term::key::to_char(k));
    } else {
      continue;
    }
    first = false;
  }
  s.set_cursor_shape(shape);
  if (accepted) search_ = typed;
  return accepted;
}

void Pager::find_next(bool from_top_line) {
  if (search_.empty() || text_->size() == 0) return;
  const std::string wanted = upper(search_);
  const int total = static_cast<int>(text_->size());
  // A fresh search starts on the first line shown; "next" right after the
  // current match.
  int line = from_top_line || match_line_ < 0 ? top_ : match_line_;
  std::size_t from =
      from_top_line || match_line_ < 0 ? 0 : static_cast<std::size_t>(match_col_) + 1;
  for (int step = 0; step <= total; ++step) {
    const PagerLine l = text_->line(static_cast<std::size_t>(line));
    if (!l.page_break && from <= l.text.size()) {
      const std::size_t at = upper(l.text).find(wanted, from);
      if (at != std::string::npos) {
        match_line_ = line;
        match_col_ = static_cast<int>(at);
        scroll_to_match();
        return;
      }
    }
    line = (line + 1) % total;
    from = 0;
  }
  match_line_ = -1;
  notice_ = std::string(" Nem található: "_cp) + search_;
  console_.beep();
}

void Pager::scroll_to_match() {
  const int rows = text_rows();
  if (match_line_ < top_ || match_line_ >= top_ + rows) top_ = std::min(match_line_, last_top());
  const int cols = console_.screen().cols();
  const int end = match_col_ + static_cast<int>(search_.size());
  if (match_col_ < left_ || end > left_ + cols)
    left_ = std::max(match_col_ - kSideStep, 0) / kSideStep * kSideStep;
}

void Pager::run() {
  using namespace term::key;
  const term::CursorShape shape = console_.screen().set_cursor_shape(term::CursorShape::kHidden);
  const int rows = text_rows();
  for (;;) {
    draw();
    const term::Key k = console_.read_key().key;
    notice_.clear();
    if (k == kEsc) break;
    switch (k) {
      case kUp:
        top_ = std::max(top_ - 1, 0);
        break;
      case kDown:
        top_ = std::min(top_ + 1, last_top());
        break;
      case kPgUp:
        top_ = std::max(top_ - rows, 0);
        break;
      case kPgDn:
        top_ = std::min(top_ + rows, last_top());
        break;
      case kHome:
      case kCtrlHome:
      case kCtrlPgUp:
        top_ = 0;
        left_ = 0;
        break;
      case kEnd:
      case kCtrlEnd:
      case kCtrlPgDn:
        top_ = last_top();
        break;
      case kLeft:
        left_ = std::max(left_ - kSideStep, 0);
        break;
      case kRight:
        left_ = std::min(left_ + kSideStep, text_->widest() / kSideStep * kSideStep);
        break;
      case fn(7):
      case '/':
        if (ask_search()) find_next(true);
        break;
      case fn(3):
      case 'n':
        if (search_.empty()) {
          if (ask_search()) find_next(true);
        } else {
          find_next(false);
        }
        break;
      default:
        break;
    }
  }
  console_.screen().set_cursor_shape(shape);
}

void page_file(term::Console& console, const fs::path& file, PagerColors colors) {
  std::string title;
  try {
    title = utf8_to_cp852(path_utf8(file.filename()), true);
  } catch (const ConversionError&) {
    title = path_utf8(file.filename());
  }
  Pager pager(console, std::move(title), text_of_file(file), colors);
  pager.run();
}

}  // namespace dz::report
