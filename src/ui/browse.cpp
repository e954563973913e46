/*
 * Implements the record grid. layout works out the grid's rectangle, heading rows and column
 * widths. fill, up, down, page_up and page_down keep shown_ (the record positions on the visible
 * rows) and cur_, while draw and draw_row paint them and scroll_columns keeps the current column
 * in view. run reads keys in a loop, moves the cursor itself for navigation keys, and then always
 * calls the handler through call, which afterwards syncs to the source's position and repaints.
 * Drawing uses the source as a cursor and moves it to each shown record, so these paths end by
 * going back to shown_[cur_].
 */
#include "ui/browse.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "term/screen.h"

namespace dz::ui {

using term::Key;
namespace key = term::key;

namespace {

// An empty heading gives no lines at all, not one empty line, so it adds nothing to
// heading_lines_.
std::vector<std::string_view> heading_lines(std::string_view heading) {
  std::vector<std::string_view> lines;
  if (heading.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = heading.find(';', start);
    lines.push_back(heading.substr(start, semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return lines;
}

}  // namespace

Browse::Browse(term::Console& console, BrowseSource& source, std::vector<BrowseColumn> columns,
               BrowseOptions options)
    : console_(console),
      source_(source),
      columns_(std::move(columns)),
      options_(std::move(options)) {}

void Browse::set_column(int column) {
  if (columns_.empty()) return;
  // column counts from 1, as in BrowseEvent, and values out of range clamp: with 5 columns, 0
  // selects the first and 99 the fifth.
  col_ = std::clamp(column - 1, 0, static_cast<int>(columns_.size()) - 1);
  scroll_columns();
}

std::string Browse::cell_text(int col) {
  const BrowseColumn& c = columns_[col];
  if (!c.value) return std::string();
  const Value v = c.value();
  std::string text = format(v, c.picture, c.shape);
  // Before layout has run, widths_ is empty and the text keeps its own width.
  const auto width = static_cast<std::size_t>(widths_.empty() ? text.size() : widths_[col]);
  // Numbers stand right in a column wider than they are.
  return v.index() == 1 ? pad_left(text, width) : pad_right(text, width);
}

void Browse::layout() {
  term::Screen& s = console_.screen();
  // The option string is parsed over the current colours, so parts it leaves out keep the screen's
  // values.
  const term::ColorSet colors =
      options_.colors.empty() ? s.colors() : term::ColorSet::parse(options_.colors, s.colors());
  normal_ = colors.standard();
  highlight_ = colors.enhanced();
  head_sep_ = options_.heading_separator;
  col_sep_ = options_.column_separator;

  top_ = options_.top;
  left_ = options_.left;
  bottom_ = options_.bottom;
  right_ = options_.right;
  // With a frame the grid shrinks by one cell on every side, leaving the edge of the options
  // rectangle for the box that draw paints.
  if (!options_.frame.empty()) {
    ++top_;
    ++left_;
    --bottom_;
    --right_;
  }
  heading_lines_ = 0;
  for (const BrowseColumn& c : columns_)
    heading_lines_ = std::max(heading_lines_, static_cast<int>(heading_lines(c.heading).size()));
  // The separator line takes one row under the headings, but only when there are headings and a
  // separator.
  data_top_ = top_ + heading_lines_ + (heading_lines_ > 0 && !head_sep_.empty() ? 1 : 0);
  // At least one data row, even when the rectangle is too small.
  rows_ = std::max(bottom_ - data_top_ + 1, 1);

  // Widths from the headings and the record the browse starts on (fields
  // read blank past the end, so an empty table still gets its widths).
  widths_.clear();
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const BrowseColumn& c = columns_[i];
    int w = c.width;
    if (w <= 0) {
      for (std::string_view line : heading_lines(c.heading))
        w = std::max(w, static_cast<int>(line.size()));
      if (c.value) w = std::max(w, static_cast<int>(format(c.value(), c.picture, c.shape).size()));
    }
    // Every width is at least 1, so a column always takes space in the layout.
    widths_.push_back(std::max(w, 1));
  }
  scroll_columns();
}

void Browse::scroll_columns() {
  const int n = static_cast<int>(columns_.size());
  if (n == 0) return;
  const int inner = right_ - left_ + 1;
  const int sep = static_cast<int>(col_sep_.size());
  // Starting at first, adds columns while the next one and its separator still fit; the first
  // column always counts, even when it is wider than the grid. With inner 20, separator 3 and
  // widths 8, 8, 8: 8+3+8 = 19 fits, 19+3+8 = 30 does not, so last is first+1.
  auto last_fitting = [&](int first) {
    int used = widths_[first];
    int last = first;
    while (last + 1 < n && used + sep + widths_[last + 1] <= inner) used += sep + widths_[++last];
    return last;
  };
  // If the current column is left of the view, the view starts at it; if it is right of the view,
  // the view shifts one column at a time until the column is in. This ends at the latest when
  // first_col_ reaches col_.
  first_col_ = std::clamp(first_col_, 0, n - 1);
  if (col_ < first_col_) first_col_ = col_;
  last_col_ = last_fitting(first_col_);
  while (col_ > last_col_) last_col_ = last_fitting(++first_col_);
}

int Browse::cursor_row() const {
  return data_top_ + cur_;
}

int Browse::cursor_col() const {
  int x = left_;
  // Adds the width and separator of each visible column to the left of the current one.
  for (int c = first_col_; c < col_; ++c) x += widths_[c] + static_cast<int>(col_sep_.size());
  return x;
}

int Browse::cursor_width() const {
  return widths_.empty() ? 0 : widths_[col_];
}

// Shows `anchor` on screen row `row` (as far as records above allow), and a
// full last screen when the records below run out first.
void Browse::fill(std::uint64_t anchor, int row) {
  // If shown_ stays empty because the table is empty, cur_ must be 0.
  shown_.clear();
  cur_ = 0;
  // If the anchor cannot be reached, the last record is shown; if the source is still at eof, the
  // table is empty.
  source_.go_to(anchor);
  if (source_.eof()) source_.go_bottom();
  if (source_.eof()) return;
  // The anchor is read again, because go_bottom may have moved it.
  anchor = source_.position();
  // skip stops at the first record, so with fewer records above, the anchor sits higher. With row
  // 5 and only 2 records above, skip(-5) moves 2 and the anchor lands on row 2.
  source_.skip(-std::clamp(row, 0, rows_ - 1));
  shown_.push_back(source_.position());
  while (static_cast<int>(shown_.size()) < rows_ && source_.skip(1) == 1)
    shown_.push_back(source_.position());
  // When the records below run out, the screen is filled upward. With 10 rows and the anchor third
  // from last at row 0, 3 records are shown and 7 more are put above them.
  if (static_cast<int>(shown_.size()) < rows_) {
    source_.go_to(shown_.front());
    while (static_cast<int>(shown_.size()) < rows_ && source_.skip(-1) == -1)
      shown_.insert(shown_.begin(), source_.position());
  }
  cur_ = static_cast<int>(std::find(shown_.begin(), shown_.end(), anchor) - shown_.begin());
  // If the anchor is not among the shown records, the cursor goes to row 0.
  if (cur_ >= static_cast<int>(shown_.size())) cur_ = 0;
  source_.go_to(shown_[cur_]);
}

// After the handler: the records may have changed, and the table may stand
// on another record, which becomes the current one.
void Browse::sync() {
  // The handler may leave the source past the end; the last record is then used, and a source
  // still at eof means the table is now empty.
  if (source_.eof()) source_.go_bottom();
  if (source_.eof()) {
    shown_.clear();
    cur_ = 0;
    return;
  }
  // Keeps the cursor on the same screen row where the records allow.
  fill(source_.position(), cur_);
}

bool Browse::down() {
  if (shown_.empty()) return false;
  // Inside the screen only cur_ moves. On the last shown row, the record after shown_.back() is
  // fetched and the top row drops once the screen is full.
  if (cur_ + 1 < static_cast<int>(shown_.size())) {
    source_.go_to(shown_[++cur_]);
    return true;
  }
  source_.go_to(shown_.back());
  if (source_.skip(1) != 1) {
    // No next record: the source goes back to the current record and false reports hitting the
    // bottom.
    source_.go_to(shown_[cur_]);
    return false;
  }
  shown_.push_back(source_.position());
  if (static_cast<int>(shown_.size()) > rows_) shown_.erase(shown_.begin());
  cur_ = static_cast<int>(shown_.size()) - 1;
  return true;
}

bool Browse::up() {
  if (shown_.empty()) return false;
  if (cur_ > 0) {
    source_.go_to(shown_[--cur_]);
    return true;
  }
  source_.go_to(shown_.front());
  // Mirrors down: at the top row the record before shown_.front() is put in, and the bottom row
  // drops once the screen is full.
  if (source_.skip(-1) != -1) {
    source_.go_to(shown_[cur_]);
    return false;
  }
  shown_.insert(shown_.begin(), source_.position());
  if (static_cast<int>(shown_.size()) > rows_) shown_.pop_back();
  cur_ = 0;
  return true;
}

bool Browse::page_down() {
  if (shown_.empty()) return false;
  source_.go_to(shown_[cur_]);
  // A partial move still counts: with 4 records after the current one, skip returns 4 and the
  // screen is filled again. false only means the cursor is already on the last record.
  if (source_.skip(rows_) == 0) return false;
  fill(source_.position(), cur_);
  return true;
}

bool Browse::page_up() {
  if (shown_.empty()) return false;
  source_.go_to(shown_[cur_]);
  if (source_.skip(-rows_) == 0) return false;
  fill(source_.position(), cur_);
  return true;
}

void Browse::draw() {
  term::Screen& s = console_.screen();
  if (!options_.frame.empty())
    s.box(options_.top, options_.left, options_.bottom, options_.right, options_.frame, normal_);
  const int width = right_ - left_ + 1;
  for (int line = 0; line < heading_lines_; ++line) {
    std::string text;
    for (int c = first_col_; c <= last_col_; ++c) {
      // Blanks as wide as the column separator keep the heading text aligned with the cells below.
      if (c > first_col_) text += std::string(col_sep_.size(), ' ');
      const auto lines = heading_lines(columns_[c].heading);
      text += pad_right(line < static_cast<int>(lines.size()) ? lines[line] : "",
                        static_cast<std::size_t>(widths_[c]));
    }
    s.write(top_ + line, left_, pad_right(text, static_cast<std::size_t>(width)), normal_);
  }
  if (heading_lines_ > 0 && !head_sep_.empty()) {
    std::string text;
    // The last character of the heading separator fills the line under each column. When both
    // separators are the same length, the whole heading separator stands at each column boundary,
    // so its joint meets the column separator below.
    const char fill = head_sep_.back();
    for (int c = first_col_; c <= last_col_; ++c) {
      if (c > first_col_)
        text +=
            head_sep_.size() == col_sep_.size() ? head_sep_ : std::string(col_sep_.size(), fill);
      text += std::string(static_cast<std::size_t>(widths_[c]), fill);
    }
    // Pads the line to the grid width, or cuts it to that width.
    text.resize(static_cast<std::size_t>(width), fill);
    s.write(data_top_ - 1, left_, text, normal_);
  }
  for (int i = 0; i < rows_; ++i) draw_row(i);
  // draw_row moved the source to each record, so it goes back to the current one.
  if (!shown_.empty()) source_.go_to(shown_[cur_]);
}

void Browse::draw_row(int i) {
  term::Screen& s = console_.screen();
  const int row = data_top_ + i;
  // Rows past the last record are painted as blanks so that old records do not stay on the screen.
  const bool has_record = i < static_cast<int>(shown_.size());
  if (has_record) source_.go_to(shown_[i]);
  int x = left_;
  for (int c = first_col_; c <= last_col_ && x <= right_; ++c) {
    if (c > first_col_) {
      s.write(row, x, col_sep_, normal_);
      x += static_cast<int>(col_sep_.size());
    }
    const std::string text =
        has_record ? cell_text(c) : std::string(static_cast<std::size_t>(widths_[c]), ' ');
    // Only the current cell of the current row is highlighted.
    const bool current = has_record && i == cur_ && c == col_;
    const int room = right_ - x + 1;
    s.write(row, x, std::string_view(text).substr(0, static_cast<std::size_t>(std::max(room, 0))),
            current ? highlight_ : normal_);
    x += widths_[c];
  }
  if (x <= right_) s.clear(row, x, row, right_, normal_);
}

void Browse::refresh() {
  sync();
  draw();
}

BrowseAction Browse::call(BrowseMode mode, Key k) {
  if (!shown_.empty()) source_.go_to(shown_[cur_]);
  // Without a handler, only Esc or Enter in exception mode leaves; every other case continues.
  if (!options_.handler) {
    const bool leave = mode == BrowseMode::kException && (k == key::kEsc || k == key::kEnter);
    return leave ? BrowseAction::kLeave : BrowseAction::kContinue;
  }
  BrowseEvent event{mode, k, column(), cursor_row(), cursor_col(), cursor_width(), *this};
  const BrowseAction action = options_.handler(event);
  // On leave the browse does not sync, so the source stays where the handler put it.
  if (action == BrowseAction::kLeave) return action;
  sync();
  // The handler may have moved the source or called set_column. kRedraw repaints the frame and
  // headings too, while other answers repaint only the rows.
  scroll_columns();
  if (action == BrowseAction::kRedraw) {
    draw();
  } else {
    for (int i = 0; i < rows_; ++i) draw_row(i);
    if (!shown_.empty()) source_.go_to(shown_[cur_]);
  }
  return action;
}

void Browse::run() {
  term::Screen& screen = console_.screen();
  const term::CursorShape cursor = screen.set_cursor_shape(term::CursorShape::kHidden);
  const bool mouse = console_.mouse_allowed();
  if (options_.mouse) console_.allow_mouse(true);

  // The start option is used when given; a start past the end falls back to the first record.
  if (options_.start) source_.go_to(*options_.start);
  if (source_.eof()) source_.go_top();
  // layout comes after positioning, because the widths are taken from the current record.
  layout();
  col_ = 0;
  first_col_ = 0;
  scroll_columns();
  if (!source_.eof()) fill(source_.position(), 0);
  draw();

  const term::KeyContext context{options_.procedure, 0, std::string()};
  // The handler is called once before any key, as idle or, on an empty table, as empty.
  BrowseAction action = call(shown_.empty() ? BrowseMode::kEmpty : BrowseMode::kIdle, key::kNone);
  const int n = static_cast<int>(columns_.size());
  while (action != BrowseAction::kLeave) {
    const term::KeyEvent e = console_.wait_key(context);
    BrowseMode mode = BrowseMode::kIdle;
    switch (e.key) {
      case key::kDown:
        // A move that fails is reported to the handler as hitting the top or the bottom.
        if (!down()) mode = BrowseMode::kHitBottom;
        break;
      case key::kUp:
        if (!up()) mode = BrowseMode::kHitTop;
        break;
      case key::kPgDn:
        if (!page_down()) mode = BrowseMode::kHitBottom;
        break;
      case key::kPgUp:
        if (!page_up()) mode = BrowseMode::kHitTop;
        break;
      case key::kCtrlPgUp:
        source_.go_top();
        if (!source_.eof()) fill(source_.position(), 0);
        break;
      case key::kCtrlPgDn:
        source_.go_bottom();
        // The last record goes on the bottom row, and fill puts a full screen of records above it.
        if (!source_.eof()) fill(source_.position(), rows_ - 1);
        break;
      case key::kLeft:
        // Column keys only change col_; scroll_columns after the switch brings the column into
        // view. Home and End move within the visible columns.
        col_ = std::max(col_ - 1, 0);
        break;
      case key::kRight:
        col_ = std::min(col_ + 1, std::max(n - 1, 0));
        break;
      case key::kHome:
        col_ = first_col_;
        break;
      case key::kEnd:
        col_ = last_col_;
        break;
      case key::kCtrlHome:
        col_ = 0;
        break;
      case key::kCtrlEnd:
        col_ = std::max(n - 1, 0);
        break;
      case key::kMouseLeft:
      case key::kMouseDouble: {
        const int r = e.row - data_top_;
        // A click outside the rows holding records, outside the grid, or with the mouse option off
        // is passed to the handler as an exception.
        if (!options_.mouse || r < 0 || r >= static_cast<int>(shown_.size()) || e.col < left_ ||
            e.col > right_) {
          mode = BrowseMode::kException;
          break;
        }
        cur_ = r;
        int x = left_;
        for (int c = first_col_; c <= last_col_; ++c) {
          // A column's click area includes the separator to its right; a click beyond the last
          // visible column leaves col_ unchanged.
          if (e.col >= x && e.col < x + widths_[c] + static_cast<int>(col_sep_.size())) {
            col_ = c;
            break;
          }
          x += widths_[c] + static_cast<int>(col_sep_.size());
        }
        source_.go_to(shown_[cur_]);
        // A double click moves the cursor and is also passed to the handler as an exception.
        if (e.key == key::kMouseDouble) mode = BrowseMode::kException;
        break;
      }
      default:
        mode = BrowseMode::kException;
        break;
    }
    // While no record is shown, empty replaces idle.
    if (shown_.empty() && mode == BrowseMode::kIdle) mode = BrowseMode::kEmpty;
    scroll_columns();
    draw();
    action = call(mode, e.key);
  }

  // The handler that left had the source on the current record, and may
  // have moved it on purpose: it stays where the handler left it.
  console_.allow_mouse(mouse);
  screen.set_cursor_shape(cursor);
}

void browse(term::Console& console, BrowseSource& source, std::vector<BrowseColumn> columns,
            BrowseOptions options) {
  // The Browse object lives only for this call.
  Browse(console, source, std::move(columns), std::move(options)).run();
}

}  // namespace dz::ui
