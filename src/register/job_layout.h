// Where the job form puts things: its labels, its tax panel and its fields,
// at one place on the large screen (30 x 96) and another on the standard one.
#pragma once

#include "session/session.h"
#include "ui/form.h"

namespace dz::reg {

// A place on either screen.
struct Place {
  int large_row, large_col;
  int row, col;  // the standard screen
  Place at(bool large) const {
    return large ? Place{large_row, large_col, large_row, large_col} : Place{row, col, row, col};
  }
};

bool large_screen(const session::Session& s);

// Rows 5 to MXS - 1 cleared, the lines of rows 5 and MXS - 1, the labels and
// the tax panel.
void job_labels(session::Session& s);

// The 52 fields of the job, in input order.
void job_fields(session::Session& s, ui::Form& form);

}  // namespace dz::reg
