// The pop-up month calendar. It knows nothing of forms: the reader of date
// fields that opens it (GETCALENDARREADER) belongs to the form (form.h).
#pragma once

#include <functional>

#include "core/date.h"
#include "term/console.h"

namespace dz::ui {

// The calendar's "today" (Home, and the month shown for an empty date): the
// processing date once the session hands it over, the computer's date before.
void set_calendar_today(std::function<Date()> today);
Date calendar_today();

// Where the calendar's box opens for a date field at (row, col): under the
// field when it is on row 13 or above, else above it; its left column is
// the field's column - 12, kept between 1 and 47.
struct CalendarPlace {
  int top = 0;
  int left = 0;
};
CalendarPlace calendar_place(int field_row, int field_col);

// The month calendar in the box of rows top..top+8, columns left..left+32.
// Returns the chosen date; Esc (or a right click) returns `start` and sets
// `escaped`. Keys: Left/Right a day, Up/Down a week, PgUp/PgDn a month,
// "-"/"+" a year, Home today, Enter chooses, F1 shows the key panel.
// The screen, the colours and the cursor are restored on closing.
Date POPUPCAL(term::Console& console, int top, int left, Date start, bool& escaped);

// The calendar's key panel; waits for Esc or F1 and restores the screen.
void calendar_key_panel(term::Console& console);

}  // namespace dz::ui
