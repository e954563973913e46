// The pop-up calendar and the date-field reader on the in-memory terminal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "support/recording_terminal.h"
#include "term/memory_backend.h"
#include "ui/form.h"
#include "ui/kit.h"
#include "ui/popup_calendar.h"

namespace dz::ui {
namespace {

namespace key = term::key;
using term::parse_attr;

Date ymd(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

using dz::testing::RecordingTerminal;

struct CalendarTest : ::testing::Test {
  RecordingTerminal term{25, 80};
  term::Console console{term, 25, 80};
  Kit kit{console};

  CalendarTest() {
    form_flags() = FormFlags();
    set_calendar_today([] { return ymd(2024, 3, 15); });
  }
  ~CalendarTest() override { set_calendar_today({}); }

  void type(std::initializer_list<term::Key> keys) { term.type(keys); }
  void type(std::string_view ascii) {
    for (char c : ascii) term.type(key::of(c));
  }
  const RecordingTerminal::Shown& shown(std::size_t i) { return term.shown.at(i); }
  static std::string text(const RecordingTerminal::Shown& s, int row, int col, int len) {
    return s.rows.at(row).substr(col, len);
  }

  // Reads one date field at (row, col); a date field reads through the
  // calendar without being told to.
  ReadResult read_date(Date& d, int row, int col) {
    Form form(kit);
    FormField f;
    f.row = row;
    f.col = col;
    f.var = bind_date(d);
    form.add(std::move(f));
    return form.read();
  }
};

TEST_F(CalendarTest, OpensBelowOrAboveTheFieldByItsRow) {
  const struct {
    int row, col;
    int top, left;
  } cases[] = {{5, 30, 6, 18},   {13, 30, 14, 18}, {14, 30, 5, 18},
               {20, 30, 11, 18}, {5, 3, 6, 1},     {20, 70, 11, 47}};
  for (const auto& c : cases) {
    const CalendarPlace p = calendar_place(c.row, c.col);
    EXPECT_EQ(p.top, c.top) << c.row;
    EXPECT_EQ(p.left, c.left) << c.col;
  }

  // On the screen: a field on row 20 gets its calendar from row 11, one on
  // row 5 from row 6.
  Date d = ymd(2024, 3, 15);
  type({key::kF1, key::kEsc, key::kEnter});
  read_date(d, 20, 30);
  EXPECT_EQ(text(shown(1), 11, 18, 1), "╔"_cp);
  EXPECT_EQ(text(shown(1), 19, 50, 1), "╝"_cp);
  term.shown.clear();
  type({key::kF1, key::kEsc, key::kEnter});
  read_date(d, 5, 30);
  EXPECT_EQ(text(shown(1), 6, 18, 1), "╔"_cp);
  // The screen under the calendar comes back once it closes.
  EXPECT_EQ(text(shown(2), 6, 18, 33), std::string(33, ' '));
}

TEST_F(CalendarTest, EscInTheCalendarRestoresTheFieldAndKeepsTheCursor) {
  Date d = ymd(2024, 3, 15);
  type("2025");                   // typed over the year
  type({key::kF1, key::kRight});  // the calendar starts on the field's first value
  type({key::kEsc});
  type({key::kEnter});  // the field is left only now
  const ReadResult r = read_date(d, 5, 30);
  EXPECT_EQ(d, ymd(2024, 3, 15));
  EXPECT_FALSE(r.updated);
  // While the calendar was open it showed March 2024, 16 highlighted.
  EXPECT_EQ(text(shown(6), 6, 35 - 8, 17), "  2024  Március  "_cp);
  // After Esc the field shows its first value again, cursor in it.
  EXPECT_EQ(text(shown(7), 5, 30, 10), "2024.03.15");
  EXPECT_EQ(term.shown.size(), 8u);
}

TEST_F(CalendarTest, ChoiceLeavesTheFieldAndEnterOnAnInvalidDateOpensIt) {
  Date d = ymd(2024, 3, 15);
  type({key::kF1, key::kDown, key::kEnter});  // a week later, chosen: the field is left
  read_date(d, 5, 30);
  EXPECT_EQ(d, ymd(2024, 3, 22));

  type("20240230");  // no such day
  type({key::kEnter, key::kLeft, key::kEnter});
  const ReadResult r = read_date(d, 5, 30);
  EXPECT_EQ(d, ymd(2024, 3, 21));  // the calendar started on the field's value
  EXPECT_TRUE(r.updated);

  // An empty date is valid: Enter leaves without a calendar.
  Date empty;
  term.shown.clear();
  type({key::kEnter});
  read_date(empty, 5, 30);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(term.shown.size(), 1u);
}

TEST_F(CalendarTest, F1BelongsToTheCalendarOnlyWhileTheFieldHasTheCursor) {
  int help = 0;
  console.bindings().set(key::kF1, [&](const term::KeyContext&) { ++help; });
  Date d = ymd(2024, 3, 15);
  type({key::kF1, key::kEnter});
  read_date(d, 5, 30);
  EXPECT_EQ(help, 0);
  ASSERT_TRUE(console.bindings().bound(key::kF1));
  console.bindings().get(key::kF1)({});
  EXPECT_EQ(help, 1);
}

TEST_F(CalendarTest, KeysMoveTheCurrentDate) {
  const struct {
    Date start;
    std::vector<term::Key> keys;
    Date chosen;
  } cases[] = {
      {ymd(2024, 1, 31), {key::kRight}, ymd(2024, 2, 1)},
      {ymd(2024, 1, 31), {key::kLeft, key::kLeft}, ymd(2024, 1, 29)},
      {ymd(2024, 1, 31), {key::kUp}, ymd(2024, 1, 24)},
      {ymd(2024, 1, 31), {key::kDown}, ymd(2024, 2, 7)},
      {ymd(2024, 1, 31), {key::kPgDn}, ymd(2024, 2, 29)},
      {ymd(2024, 3, 31), {key::kPgUp}, ymd(2024, 2, 29)},
      {ymd(2024, 2, 29), {key::of('+')}, ymd(2025, 2, 28)},
      {ymd(2024, 2, 29), {key::of('-')}, ymd(2023, 2, 28)},
      {ymd(2020, 7, 4), {key::kHome}, ymd(2024, 3, 15)},
      {Date(), {key::kRight}, ymd(2024, 3, 16)},  // empty: starts today
      {ymd(2024, 1, 31), {key::of('x'), key::kF12}, ymd(2024, 1, 31)},
  };
  for (const auto& c : cases) {
    for (term::Key k : c.keys) term.type(k);
    term.type(key::kEnter);
    bool escaped = true;
    EXPECT_EQ(POPUPCAL(console, 5, 10, c.start, escaped), c.chosen) << c.start.to_string();
    EXPECT_FALSE(escaped);
  }
  // Esc returns the starting date, even an empty one.
  type({key::kRight, key::kEsc});
  bool escaped = false;
  EXPECT_TRUE(POPUPCAL(console, 5, 10, Date(), escaped).empty());
  EXPECT_TRUE(escaped);
}

TEST_F(CalendarTest, MouseChoosesDaysAndTurnsMonths) {
  // March 2024 starts on a Friday; the calendar's box is at (5, 10).
  const int top = 5, left = 10;
  const Date start = ymd(2024, 3, 15);
  const int wed20_row = top + 5, wed20_col = left + 15;
  const struct {
    std::vector<term::KeyEvent> events;
    Date chosen;
    bool escaped;
  } cases[] = {
      {{{key::kMouseLeft, wed20_row, wed20_col + 2}, {key::kEnter}}, ymd(2024, 3, 20), false},
      {{{key::kMouseDouble, wed20_row, wed20_col}}, ymd(2024, 3, 20), false},
      // The empty cell before 1 March is 29 February.
      {{{key::kMouseDouble, top + 2, left + 19}}, ymd(2024, 2, 29), false},
      {{{key::kMouseLeft, top + 7, left + 12}, {key::kEnter}}, ymd(2024, 2, 15), false},
      {{{key::kMouseLeft, top + 7, left + 18}, {key::kEnter}}, ymd(2024, 4, 15), false},
      {{{key::kMouseLeft, top + 7, left + 5}, {key::kEnter}}, ymd(2023, 3, 15), false},
      {{{key::kMouseLeft, top + 7, left + 25}, {key::kEnter}}, ymd(2025, 3, 15), false},
      {{{key::kMouseLeft, top + 7, left + 16}, {key::kEnter}}, start, false},
      {{{key::kMouseRight, 0, 0}}, start, true},
      {{{key::kRight}, {key::kMouseDouble, top, left}}, start, true},
  };
  for (const auto& c : cases) {
    for (const term::KeyEvent& e : c.events) term.type(e);
    bool escaped = false;
    EXPECT_EQ(POPUPCAL(console, top, left, start, escaped), c.chosen)
        << key::name(c.events.front().key) << " " << c.events.front().col;
    EXPECT_EQ(escaped, c.escaped);
  }
  EXPECT_FALSE(console.mouse_allowed());  // given back as it was
}

TEST_F(CalendarTest, HolidaysAndSundaysAreRedAndTheCurrentDayIsLit) {
  const int top = 5, left = 10;
  auto at = [&](const RecordingTerminal::Shown& s, Date d, int first_dow) {
    const int row = top + 2 + (first_dow - 1 + d.day() - 1) / 7;
    const int col = left - 1 + 4 * d.day_of_week();
    return std::make_pair(text(s, row, col, 3), s.attrs[row][col + 2]);
  };
  type({key::kPgDn, key::kEnter});
  bool escaped = false;
  POPUPCAL(console, top, left, ymd(2010, 4, 1), escaped);
  const auto& april = shown(0);  // April 2010 starts on a Thursday (5)
  EXPECT_EQ(text(april, top, left + 17 - 8, 17), "  2010  Április  "_cp);
  EXPECT_EQ(at(april, ymd(2010, 4, 5), 5), std::make_pair(std::string("  5"), parse_attr("r/bg")));
  EXPECT_EQ(at(april, ymd(2010, 4, 6), 5).second, parse_attr("n/bg"));
  EXPECT_EQ(at(april, ymd(2010, 4, 4), 5).second, parse_attr("r/bg"));  // a Sunday
  EXPECT_EQ(at(april, ymd(2010, 4, 1), 5).second, parse_attr("w+/b"));  // the current day
  EXPECT_EQ(text(april, top + 1, left + 3, 27), "  V   H   K  Sz  Cs   P  Sz");
  EXPECT_EQ(april.attrs[top + 1][left + 5], parse_attr("r+/bg"));
  EXPECT_EQ(april.attrs[top + 1][left + 9], parse_attr("w+/bg"));
  EXPECT_EQ(april.attrs[top + 1][left + 29], parse_attr("g+/bg"));
  const auto& may = shown(1);  // May 2010 starts on a Saturday (7); 1 May is current
  EXPECT_EQ(at(may, ymd(2010, 5, 24), 7).second, parse_attr("r/bg"));
  EXPECT_EQ(at(may, ymd(2010, 5, 25), 7).second, parse_attr("n/bg"));
  EXPECT_EQ(at(may, ymd(2010, 5, 1), 7).second, parse_attr("w+/r"));  // a holiday, current

  // 15 March, 20 August and 23 October.
  for (Date d : {ymd(2024, 3, 15), ymd(2024, 8, 20), ymd(2024, 10, 23)}) {
    term.shown.clear();
    type({key::kRight, key::kEnter});
    POPUPCAL(console, top, left, d, escaped);
    const int first_dow = (d - (d.day() - 1)).day_of_week();
    EXPECT_EQ(at(shown(1), d, first_dow).second, parse_attr("r/bg")) << d.to_string();
  }
}

TEST_F(CalendarTest, KeyPanelStaysClearOfTheCalendar) {
  bool escaped = false;
  // The calendar on the left: the panel opens at column 40.
  type({key::kF1, key::kEsc, key::kEnter});
  POPUPCAL(console, 5, 1, ymd(2024, 3, 15), escaped);
  const auto& panel = shown(1);
  EXPECT_EQ(text(panel, 1, 40, 1), "╔"_cp);
  EXPECT_EQ(text(panel, 22, 78, 1), "╝"_cp);
  EXPECT_EQ(text(panel, 4, 42, 10), "Left Arrow");
  EXPECT_EQ(text(panel, 4, 55, 17), "Move back one day");
  EXPECT_EQ(text(panel, 14, 55, 21), "Move to original date");
  EXPECT_EQ(text(panel, 19, 42, 4), "Esc ");
  EXPECT_EQ(text(panel, 19, 55, 23), "Return empty date field");
  EXPECT_NE(panel.rows[21].find("Press <Esc> or <F1> when done"), std::string::npos);
  EXPECT_EQ(text(panel, 15, 41, 3), "───"_cp);
  // Closed again: the calendar is whole.
  EXPECT_EQ(text(shown(2), 1, 40, 5), std::string(5, ' '));

  // The calendar on the right: the panel opens at column 0.
  term.shown.clear();
  type({key::kF1, key::kF1, key::kEnter});
  POPUPCAL(console, 5, 47, ymd(2024, 3, 15), escaped);
  EXPECT_EQ(text(shown(1), 1, 0, 1), "╔"_cp);
  EXPECT_FALSE(escaped);
}

}  // namespace
}  // namespace dz::ui
