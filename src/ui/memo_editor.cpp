/*
 * Edits a multi-line text inside a framed box: the text is split into paragraphs at CR, LF or CR
 * LF, and each paragraph is wrapped into screen lines no wider than the box. Editor holds the
 * paragraphs, the cursor as a paragraph index plus byte offset, and the screen lines that layout()
 * rebuilds after every edit, so every cursor query goes through lines_. memo_edit saves the screen
 * under the box and draws the frame. It then loops: scroll to keep the cursor line visible, redraw
 * every inner row, wait for a key and hand it to Editor. Ctrl-W or Esc ends the loop, and the
 * screen is put back.
 */
#include "ui/memo_editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/text.h"
#include "term/screen.h"
#include "ui/form.h"
#include "ui/procedures.h"

namespace dz::ui {

using term::Key;
namespace key = term::key;

namespace {

// One screen line: a piece of a paragraph.
struct Line {
  int para;
  // Byte offset of the line's first character in paras_[para].
  int start;
  // At most width + 1 bytes: a line broken after a blank at offset start + width keeps that blank,
  // and visible() cuts it off.
  int len;  // may end with the blank the line was broken after
};

// paras_ is the text and lines_ its wrapped form; every edit must end in changed() so lines_
// matches paras_ before the next cursor query.
class Editor {
 public:
  // A width below 1 is raised to 1 so layout() always advances. The text is read twice: first
  // every 0x8D LF pair is dropped, then the rest is split into paragraphs. A text ending in a line
  // break gives a final empty paragraph, and an empty text gives one empty paragraph, so paras_ is
  // never empty.
  Editor(std::string_view text, int width) : width_(std::max(width, 1)) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;  // a soft line end: the wrapping is redone on screen
        continue;
      }
      clean += text[i];
    }
    std::string para;
    for (std::size_t i = 0; i < clean.size(); ++i) {
      const char c = clean[i];
      if (c == '\r' || c == '\n') {
        paras_.push_back(para);
        para.clear();
        // CR followed by LF counts as one break; a lone CR or a lone LF also ends a paragraph.
        if (c == '\r' && i + 1 < clean.size() && clean[i + 1] == '\n') ++i;
      } else {
        para += c;
      }
    }
    paras_.push_back(para);
    layout();
  }

  // Every break comes back as CR LF, including lone CR or LF breaks of the input.
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < paras_.size(); ++i) {
      if (i > 0) out += "\r\n";
      out += paras_[i];
    }
    return out;
  }

  const std::vector<Line>& lines() const { return lines_; }
  // Only the first width_ bytes are shown, which hides the trailing blank of a line that is width_
  // + 1 long.
  std::string_view visible(const Line& l) const {
    return std::string_view(paras_[l.para]).substr(l.start, std::min(l.len, width_));
  }

  // Picks the last screen line of the cursor's paragraph that starts at or before off_; lines_ is
  // ordered by paragraph, so the scan stops at the first later one. With the cursor at a full
  // line's end, off_ equals the start of the empty line layout() adds, so the cursor shows there.
  int cursor_line() const {
    int found = 0;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
      if (lines_[i].para == para_ && lines_[i].start <= off_) found = i;
      if (lines_[i].para > para_) break;
    }
    return found;
  }
  // Clamped to the last column when the cursor stands on a hidden trailing blank.
  int cursor_col() const {
    const Line& l = lines_[cursor_line()];
    return std::min(off_ - l.start, width_ - 1);
  }

  // Overwrite mode replaces the character under the cursor, but at the paragraph's end it appends
  // as insert mode does.
  void type(char c, bool insert) {
    std::string& p = paras_[para_];
    if (insert || off_ >= static_cast<int>(p.size()))
      p.insert(static_cast<std::size_t>(off_), 1, c);
    else
      p[off_] = c;
    ++off_;
    changed();
  }
  // The part after the cursor becomes a new paragraph right below, and the cursor goes to its
  // start.
  void enter() {
    std::string& p = paras_[para_];
    std::string rest = p.substr(off_);
    p.resize(off_);
    paras_.insert(paras_.begin() + para_ + 1, rest);
    ++para_;
    off_ = 0;
    changed();
  }
  // At a paragraph's start, appends it to the previous one and leaves the cursor at the join; at
  // the very start of the text nothing changes.
  void backspace() {
    if (off_ > 0) {
      paras_[para_].erase(static_cast<std::size_t>(--off_), 1);
    } else if (para_ > 0) {
      off_ = static_cast<int>(paras_[para_ - 1].size());
      paras_[para_ - 1] += paras_[para_];
      paras_.erase(paras_.begin() + para_);
      --para_;
    }
    changed();
  }
  // At a paragraph's end, pulls the next paragraph up onto this one; at the text's end nothing
  // changes.
  void del() {
    std::string& p = paras_[para_];
    if (off_ < static_cast<int>(p.size())) {
      p.erase(static_cast<std::size_t>(off_), 1);
    } else if (para_ + 1 < static_cast<int>(paras_.size())) {
      p += paras_[para_ + 1];
      paras_.erase(paras_.begin() + para_ + 1);
    }
    changed();
  }
  // Erases from the cursor to the end of the word and the blanks after it, never into the next
  // paragraph; with the cursor on a blank only the run of blanks goes.
  void delete_word() {
    std::string& p = paras_[para_];
    std::size_t end = static_cast<std::size_t>(off_);
    while (end < p.size() && p[end] != ' ') ++end;
    while (end < p.size() && p[end] == ' ') ++end;
    p.erase(static_cast<std::size_t>(off_), end - off_);
    changed();
  }
  void delete_line() {
    // The Line is copied because changed() rebuilds lines_. An emptied paragraph is removed unless
    // it is the only one. The cursor then goes to the start of the paragraph that takes its index,
    // or of the previous one when the last was removed.
    const Line l = lines_[cursor_line()];
    std::string& p = paras_[para_];
    p.erase(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.len));
    if (p.empty() && paras_.size() > 1) {
      paras_.erase(paras_.begin() + para_);
      para_ = std::min(para_, static_cast<int>(paras_.size()) - 1);
      off_ = 0;
    } else {
      off_ = std::min(l.start, static_cast<int>(p.size()));
    }
    changed();
  }
  // Left or right past a paragraph's start or end crosses to its neighbour; resetting want_col_
  // ends any run of vertical moves.
  void left() {
    if (off_ > 0) {
      --off_;
    } else if (para_ > 0) {
      --para_;
      off_ = static_cast<int>(paras_[para_].size());
    }
    want_col_ = -1;
  }
  void right() {
    if (off_ < static_cast<int>(paras_[para_].size())) {
      ++off_;
    } else if (para_ + 1 < static_cast<int>(paras_.size())) {
      ++para_;
      off_ = 0;
    }
    want_col_ = -1;
  }
  void home() {
    off_ = lines_[cursor_line()].start;
    want_col_ = -1;
  }
  void end() {
    off_ = line_end(cursor_line());
    want_col_ = -1;
  }
  // Moves by screen lines, keeping the column where the vertical move began.
  void vertical(int by) {
    const int from = cursor_line();
    // Only the first move of a run records the column, so a short line doesn't shrink it. From
    // column 7, going past a 3-character line stops on that line's last character, and the next
    // long line gets column 7 again.
    if (want_col_ < 0) want_col_ = off_ - lines_[from].start;
    // Moves past the first or last screen line stop there; PgUp and PgDn pass the box height.
    const int to = std::clamp(from + by, 0, static_cast<int>(lines_.size()) - 1);
    const Line& l = lines_[to];
    para_ = l.para;
    off_ = std::min(l.start + want_col_, line_end(to));
  }
  void text_start() {
    para_ = 0;
    off_ = 0;
    want_col_ = -1;
  }
  void text_end() {
    para_ = static_cast<int>(paras_.size()) - 1;
    off_ = static_cast<int>(paras_[para_].size());
    want_col_ = -1;
  }

 private:
  // The last offset the cursor may take on a screen line: the paragraph's
  // end on its last line, else the line's last character.
  int line_end(int i) const {
    const Line& l = lines_[i];
    const bool last = i + 1 >= static_cast<int>(lines_.size()) || lines_[i + 1].para != l.para;
    // On a non-last line, offset start + len is the next line's start, where cursor_line() would
    // place the cursor, so it stops one short. Example: with width 10, 'hello world' wraps as
    // 'hello ' (start 0, len 6) and 'world'; End on the first line gives offset 5.
    return last ? l.start + l.len : l.start + std::max(l.len - 1, 0);
  }
  // Every edit ends here: the vertical column is forgotten and the screen lines are rebuilt.
  void changed() {
    want_col_ = -1;
    layout();
  }
  // If the rest of a paragraph fits in width_, it becomes its last line. Otherwise the line breaks
  // after the last blank at offsets s+1..s+width_, or hard at width_ when there is none. Example:
  // with width 10, 'hello world foo' gives 'hello ' (start 0, len 6) and 'world foo' (start 6, len
  // 9).
  void layout() {
    lines_.clear();
    for (int p = 0; p < static_cast<int>(paras_.size()); ++p) {
      const std::string& t = paras_[p];
      const int size = static_cast<int>(t.size());
      int s = 0;
      // An empty paragraph still gets one line of length 0 so the cursor has a place.
      if (size == 0) lines_.push_back({p, 0, 0});
      while (s < size) {
        if (size - s <= width_) {
          lines_.push_back({p, s, size - s});
          break;
        }
        int b = -1;
        for (int i = s + width_; i > s; --i) {
          if (t[i] == ' ') {
            b = i;
            break;
          }
        }
        const int len = b > s ? b + 1 - s : width_;
        lines_.push_back({p, s, len});
        s += len;
      }
      // A full last line: the cursor after it goes to a line of its own.
      if (size > 0 && lines_.back().len >= width_) lines_.push_back({p, size, 0});
    }
  }

  int width_;
  std::vector<std::string> paras_;
  std::vector<Line> lines_;
  // The cursor: an index into paras_ and a byte offset from 0 to that paragraph's size.
  int para_ = 0;
  int off_ = 0;
  // Column kept by vertical(); -1 when no run of vertical moves is going on.
  int want_col_ = -1;
};

}  // namespace

std::optional<std::string> memo_edit(term::Console& console, std::string_view text,
                                     const MemoEditOptions& o) {
  term::Screen& s = console.screen();
  const term::Attr attr =
      o.colors.empty() ? s.standard() : term::ColorSet::parse(o.colors, s.colors()).standard();
  // The text area lies one row and column inside the frame; left 10 and right 50 give 39 columns
  // starting at column 11.
  const int top = o.top + 1, left = o.left + 1;
  const int width = std::max(o.right - o.left - 1, 1);
  const int height = std::max(o.bottom - o.top - 1, 1);

  const term::ScreenArea under = s.save(o.top, o.left, o.bottom, o.right);
  const term::CursorShape cursor = s.cursor_shape();
  s.box(o.top, o.left, o.bottom, o.right, o.frame.empty() ? term::frame_single() : o.frame, attr);
  if (!o.title.empty()) {
    // Centred over the whole box width, but never starting on the corner.
    const int col =
        o.left + std::max((o.right - o.left + 1 - static_cast<int>(o.title.size())) / 2, 1);
    s.write(o.top, col, o.title, attr);
  }

  // PgDn pages here; its form binding (60 Enters) would fill the text with
  // empty lines.
  term::Bindings& bindings = console.bindings();
  term::KeyAction pgdn = bindings.remove(key::kPgDn);

  Editor ed(text, width);
  int first = 0;  // the first screen line in the box
  // Names the memo procedure to the console's key handling while waiting.
  const term::KeyContext context{std::string(kProcMemoEdit), 0, std::string()};
  std::optional<std::string> result;
  bool done = false;
  while (!done) {
    // Scrolls just enough to bring the cursor line into the box, then redraws every inner row,
    // blank-padding short lines and rows past the text.
    const int line = ed.cursor_line();
    if (line < first) first = line;
    if (line >= first + height) first = line - height + 1;
    const auto& lines = ed.lines();
    for (int r = 0; r < height; ++r) {
      const int i = first + r;
      const std::string_view shown =
          i < static_cast<int>(lines.size()) ? ed.visible(lines[i]) : std::string_view();
      s.write(top + r, left, pad_right(shown, static_cast<std::size_t>(width)), attr);
    }
    s.set_cursor(top + line - first, left + ed.cursor_col());
    // The mode lives in form_flags(), so an Ins toggle made here stays after the editor closes.
    s.set_cursor_shape(form_flags().insert ? term::CursorShape::kInsert
                                           : term::CursorShape::kNormal);

    const Key k = console.wait_key(context).key;
    switch (k) {
      case key::kCtrlW:
        result = ed.text();
        done = true;
        break;
      case key::kEsc:
        done = true;
        break;
      case key::kLeft:
        ed.left();
        break;
      case key::kRight:
        ed.right();
        break;
      case key::kUp:
        ed.vertical(-1);
        break;
      case key::kDown:
        ed.vertical(1);
        break;
      case key::kPgUp:
        ed.vertical(-height);
        break;
      case key::kPgDn:
        ed.vertical(height);
        break;
      case key::kHome:
        ed.home();
        break;
      case key::kEnd:
        ed.end();
        break;
      case key::kCtrlPgUp:
      case key::kCtrlHome:
        ed.text_start();
        break;
      case key::kCtrlPgDn:
      case key::kCtrlEnd:
        ed.text_end();
        break;
      case key::kIns:
        form_flags().insert = !form_flags().insert;
        break;
      default:
        // A look-only editor ignores all editing keys but still moves the cursor and toggles Ins;
        // other keys do nothing in either mode.
        if (!o.editable) break;
        if (k == key::kEnter) {
          ed.enter();
        } else if (k == key::kBackspace) {
          ed.backspace();
        } else if (k == key::kDel) {
          ed.del();
        } else if (k == key::kCtrlY) {
          ed.delete_line();
        } else if (k == key::kCtrlT) {
          ed.delete_word();
        } else if (key::is_char(k)) {
          ed.type(key::to_char(k), form_flags().insert);
        }
        break;
    }
  }
  // The removed PgDn action is put back only when one was bound.
  if (pgdn) bindings.set(key::kPgDn, std::move(pgdn));
  // Cursor shape and the screen under the box are restored whichever key ended the loop.
  s.set_cursor_shape(cursor);
  s.restore(under);
  return result;
}

}  // namespace dz::ui
