/*
 * Shows a month calendar in a 33-column, 9-row window and lets the user move a highlighted date
 * with keys or the mouse. Enter returns that date, and Esc returns the starting one. ScreenGuard
 * saves the area, colours, cursor and mouse setting, and restores them however POPUPCAL or
 * calendar_key_panel returns. Calendar holds the current date and the window's corner, draws the
 * month around that date and turns mouse events into keys. "Today" comes from a function set with
 * set_calendar_today, falling back to Date::today().
 */
#include "ui/popup_calendar.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/calendar.h"
#include "core/cp852.h"
#include "core/text.h"

namespace dz::ui {

using term::Attr;
using term::Key;
namespace key = term::key;

namespace {

// Created on first use, and empty until set_calendar_today() stores a function.
std::function<Date()>& today_source() {
  static std::function<Date()> source;
  return source;
}

// Headings of the seven weekday columns, three characters each, drawn for day_of_week() 1 to 7 in
// order.
constexpr std::string_view kHeadings[7] = {"  V", "  H", "  K", " Sz", " Cs", "  P", " Sz"};

// Puts back the screen area, the colours, the cursor and the mouse setting
// of the caller however the window closes.
class ScreenGuard {
 public:
  // Members initialise in declaration order, so the cursor place is read before set_cursor_shape
  // hides it; the shape that call returns is what the destructor puts back.
  ScreenGuard(term::Console& console, int top, int left, int bottom, int right)
      : console_(console),
        screen_(console.screen()),
        area_(screen_.save(top, left, bottom, right)),
        colors_(screen_.colors()),
        row_(screen_.cursor_row()),
        col_(screen_.cursor_col()),
        shape_(screen_.set_cursor_shape(term::CursorShape::kHidden)),
        mouse_(console.mouse_allowed()) {}
  // Restores the area first, then the colours, cursor place and shape, and the mouse setting.
  ~ScreenGuard() {
    screen_.restore(area_);
    screen_.set_colors(colors_);
    screen_.set_cursor(row_, col_);
    screen_.set_cursor_shape(shape_);
    console_.allow_mouse(mouse_);
  }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  term::Console& console_;
  term::Screen& screen_;
  term::ScreenArea area_;
  term::ColorSet colors_;
  int row_, col_;
  term::CursorShape shape_;
  bool mouse_;
};

class Calendar {
 public:
  Calendar(term::Screen& screen, int top, int left, Date current)
      : s_(screen), top_(top), left_(left), current_(current) {}

  Date current() const { return current_; }
  // An empty date is ignored, so a move that yields no date leaves the highlight where it was.
  void set_current(Date d) {
    if (!d.empty()) current_ = d;
  }

  // The screen row of a day of the shown month.
  int week_row(Date d) const {
    // Row offset is the day's position counted from the month's first weekday column, divided by
    // 7. Example: a month starting on day_of_week 3 puts day 10 at (2 + 9) / 7 = 1, row top + 3.
    const Date first = d - (d.day() - 1);
    return top_ + 2 + (first.day_of_week() - 1 + d.day() - 1) / 7;
  }
  // Columns are 4 wide; day_of_week 1 starts at left + 3, under the first heading.
  static int day_col(int left, Date d) { return left - 1 + 4 * d.day_of_week(); }

  // Redraws the whole window: frame, title with year and month name, and headings with the first
  // in red and the last in green. Then every day of the month follows, with days for which UNNEP
  // holds in red, and finally the current date lit.
  void draw() {
    const Attr box = term::parse_attr("n/bg");
    s_.box(top_, left_, top_ + 8, left_ + 32, term::frame_double_fill(), box);
    const std::string title =
        "  " + std::to_string(current_.year()) + "  " + std::string(HMONTH(current_)) + "  ";
    s_.write(top_, left_ + 17 - static_cast<int>(title.size()) / 2, title, box);
    for (int k = 0; k < 7; ++k) {
      const char* color = k == 0 ? "r+/bg" : k == 6 ? "g+/bg" : "w+/bg";
      s_.write(top_ + 1, left_ + 3 + 4 * k, kHeadings[k], term::parse_attr(color));
    }
    s_.clear(top_ + 2, left_ + 1, top_ + 7, left_ + 31, box);
    const Date first = current_ - (current_.day() - 1);
    // Stops at the month change or at an empty date.
    for (Date d = first; !d.empty() && d.month() == first.month(); d = d + 1)
      write_day(d, UNNEP(d) ? term::parse_attr("r/bg") : box);
    const Attr mark = term::parse_attr(UNNEP(current_) ? "w+/r" : "w+/b");
    write_day(current_, mark);
    // The cursor rests on the highlighted day: the key panel keeps clear of it.
    s_.set_cursor(week_row(current_), day_col(left_, current_));
  }

  // Turns a mouse event into the key it stands for (kNone: nothing), or sets
  // the current date for a click on a day.
  Key translate_mouse(const term::KeyEvent& e) {
    if (e.key == key::kMouseRight) return key::kEsc;
    const int r = e.row, c = e.col;
    // Day cells span rows top+2 to top+7 and columns left+3 to left+29.
    const bool on_days = r >= top_ + 2 && r <= top_ + 7 && c >= left_ + 3 && c <= left_ + 29;
    // A double click on a day chooses it at once; one on the window's top-left corner closes the
    // window.
    if (e.key == key::kMouseDouble) {
      if (r == top_ && c == left_) return key::kEsc;
      if (!on_days) return key::kNone;
      set_current(clicked_date(r, c));
      return key::kEnter;
    }
    // A single click on row top+7 is read by column as '-', PgUp, PgDn or '+', never as a day.
    if (r == top_ + 7) {
      if (c >= left_ + 4 && c <= left_ + 9) return key::of('-');
      if (c >= left_ + 11 && c <= left_ + 15) return key::kPgUp;
      if (c >= left_ + 17 && c <= left_ + 21) return key::kPgDn;
      if (c >= left_ + 23 && c <= left_ + 28) return key::of('+');
      return key::kNone;
    }
    // A single click on a day only moves the highlight, and it redraws here because POPUPCAL
    // doesn't redraw after kNone.
    if (on_days) {
      set_current(clicked_date(r, c));
      draw();
    }
    return key::kNone;
  }

 private:
  void write_day(Date d, Attr attr) {
    s_.write(week_row(d), day_col(left_, d), pad_left(std::to_string(d.day()), 3), attr);
  }
  // The date under a cell of the week rows; a cell outside the month gives a
  // day of the month before or after.
  Date clicked_date(int row, int col) const {
    // k is the clicked column's weekday, the inverse of day_col(). The date is current_ moved by
    // the weekday difference plus 7 days per week row. Example: with current_ on day_of_week 2, a
    // click in column 5 one row lower gives current_ + 3 + 7.
    const int k = (col - left_ + 2) / 4;
    return current_ + (k - current_.day_of_week()) + 7 * (row - week_row(current_));
  }

  term::Screen& s_;
  int top_, left_;
  Date current_;
};

}  // namespace

void set_calendar_today(std::function<Date()> today) {
  today_source() = std::move(today);
}

// Uses the stored function's date unless there is no function or it returns an empty date.
Date calendar_today() {
  if (today_source()) {
    const Date d = today_source()();
    if (!d.empty()) return d;
  }
  return Date::today();
}

// The 9-row window goes below a field on rows up to 13 and otherwise ends on the row above it. The
// left edge is clamped so the 33-column window stays within columns 1 to 79. Example: a field at
// row 16, column 5 gives top 7 and left 1.
CalendarPlace calendar_place(int field_row, int field_col) {
  CalendarPlace p;
  p.top = field_row <= 13 ? field_row + 1 : field_row - 9;
  p.left = std::clamp(field_col - 12, 1, 47);
  return p;
}

Date POPUPCAL(term::Console& console, int top, int left, Date start, bool& escaped) {
  escaped = false;
  // Covers exactly the window Calendar::draw fills.
  ScreenGuard guard(console, top, left, top + 8, left + 32);
  console.allow_mouse(true);
  Calendar cal(console.screen(), top, left, start.empty() ? calendar_today() : start);
  cal.draw();
  for (;;) {
    const term::KeyEvent e = console.read_key();
    Key k = e.key;
    // Mouse events become keys, so both pass through the same switch.
    if (key::is_mouse(k)) k = cal.translate_mouse(e);
    const Date d = cal.current();
    switch (k) {
      // Every move goes through set_current, so an empty result keeps the old date.
      case key::kLeft:
        cal.set_current(d - 1);
        break;
      case key::kRight:
        cal.set_current(d + 1);
        break;
      case key::kUp:
        cal.set_current(d - 7);
        break;
      case key::kDown:
        cal.set_current(d + 7);
        break;
      case key::kPgUp:
        cal.set_current(CADDMONTH(d, -1));
        break;
      case key::kPgDn:
        cal.set_current(CADDMONTH(d, 1));
        break;
      case key::of('-'):
        cal.set_current(CADDMONTH(d, -12));
        break;
      case key::of('+'):
        cal.set_current(CADDMONTH(d, 12));
        break;
      case key::kHome:
        // Home goes to calendar_today(), not to start.
        cal.set_current(calendar_today());
        break;
      case key::kEnter:
        return cal.current();
      case key::kEsc:
        escaped = true;
        // Esc gives back start unchanged, even when it is empty.
        return start;
      case key::kF1:
        // The panel's own guard restores the window, so no redraw follows; other keys skip the
        // redraw too.
        calendar_key_panel(console);
        continue;
      default:
        continue;
    }
    cal.draw();
  }
}

void calendar_key_panel(term::Console& console) {
  term::Screen& s = console.screen();
  // The panel avoids the cursor that draw() left on the highlighted day: columns 40 to 78 when the
  // cursor is in columns 0 to 39, otherwise 0 to 38.
  const int left = s.cursor_col() <= 39 ? 40 : 0;
  const int right = left + 38;
  ScreenGuard guard(console, 1, left, 22, right);
  const Attr attr = term::parse_attr("n/bg");
  s.box(1, left, 22, right, term::frame_double_fill(), attr);
  s.hline(15, left + 1, right - 1, "─"_cp[0], attr);
  s.hline(20, left + 1, right - 1, "─"_cp[0], attr);
  auto centre = [&](int row, std::string_view text) {
    // Centres within the panel's 39 columns.
    s.write(row, left + (39 - static_cast<int>(text.size())) / 2, text, attr);
  };
  centre(2, "Navigation Keys");
  centre(16, "Return Keys");
  centre(21, "Press <Esc> or <F1> when done");
  static constexpr std::pair<std::string_view, std::string_view> kNavigation[] = {
      {"Left Arrow", "Move back one day"},  {"Right Arrow", "Move forward one day"},
      {"Up Arrow", "Move back one week"},   {"Down Arrow", "Move forward one week"},
      {"PgUp ", "Move back one month"},     {"PgDn ", "Move forward one month"},
      {"-", "Move back one year"},          {"+", "Move forward one year"},
      {"Shifted -", "Move back ten years"}, {"Shifted +", "Move forward ten years"},
      {"Home", "Move to original date"},
  };
  int row = 4;
  for (const auto& [keys, meaning] : kNavigation) {
    s.write(row, left + 2, keys, attr);
    s.write(row++, left + 15, meaning, attr);
  }
  s.write(18, left + 2, "Enter ", attr);
  s.write(18, left + 15, "Return the highlit date", attr);
  s.write(19, left + 2, "Esc ", attr);
  s.write(19, left + 15, "Return empty date field", attr);
  // Waits for Esc or F1; other keys are ignored.
  for (;;) {
    const Key k = console.read_key().key;
    if (k == key::kEsc || k == key::kF1) break;
  }
}

}  // namespace dz::ui
