// The state of a list being written and the parts every list prints the
// same way: the page heading, the rule line and the copy designation.
//
// The line width `SH` and the page counter `LAP` belong to the list, not to
// the session: a list carries them in its ListPage from the moment it opens
// its list file until it hands the file on. Nothing here reads the session;
// the caller passes the company name, the program name and the date
// (app/report_output.h does that for the lists).
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "report/list_file.h"

namespace dz::report {

struct ListPage {
  ListFile out;
  int SH = 80;  // line width of the list (70, 78, 79, 95 or 132)
  int LAP = 0;  // pages headed so far; 0 before the first heading
};

// The values the page heading prints besides the title.
struct HeadingValues {
  std::string_view company;  // CEGN
  std::string_view program;  // PROGNEV
  Date date;                 // KDATE
};

// "lap " and the page number right-aligned in 3 positions ("lap   7",
// "lap  10"); a number of more digits takes the room it needs.
std::string page_number_text(int page);

// `width` times the horizontal line character "─".
std::string rule_line(int width);

// The common page heading: the company name at row 1 (a list already below
// row 1 starts a new page), `LAP` increased and printed right-aligned on the
// same row ending one column before `SH`, then the program name and the date
// (its last character one column before `SH`) on row 2, and the title
// centred on row 3. The list continues at row 3.
void write_page_heading(ListPage& page, const HeadingValues& values, std::string_view title);

// The designation of copy `copy` of a document printed in several copies:
// 1 "Bérfőzető példánya", 2 "Adóraktár-engedélyes példánya", any other
// "Vámhatóság példánya".
std::string_view copy_designation(int copy);
void write_copy_designation(ListFile& out, int row, int copy);

}  // namespace dz::report
