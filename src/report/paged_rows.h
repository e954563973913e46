// The rows of a list written so that none is printed below the page length:
// before a row (or a block of rows that belong together) the list checks
// whether it still fits on the page and, when it does not, starts a new
// page under the list's own heading. The first row brings the first heading.
//
//   report::PagedRows rows(page, s.printer.LSOR, [&](report::ListPage& p) { heading(p); });
//   rows.keep(2);            // a rule and a total stay on one page
//   rows.row(0, rule);
//   rows.row(0, "Összesen");
//   rows.put(81, total);     // further on the same row
//   rows.skip();             // an empty row before the next one
#pragma once

#include <functional>
#include <string_view>

#include "report/page_heading.h"

namespace dz::report {

class PagedRows {
 public:
  // Prints the heading of a new page; the list goes on below the row it
  // leaves the page on.
  using Heading = std::function<void(ListPage&)>;

  // `last_row`: the lowest row a page may print on (LSOR).
  PagedRows(ListPage& page, int last_row, Heading heading)
      : page_(page), last_row_(last_row), heading_(std::move(heading)) {}

  // Leaves `rows` empty rows before the next row.
  void skip(int rows = 1) { gap_ += rows; }
  // The next `rows` rows stay on one page: a new page first when they would
  // not all fit on this one (or when no page is headed yet).
  void keep(int rows);
  // `text` at column `col` of the next row.
  void row(int col, std::string_view text);
  // `text` at column `col` of the current row.
  void put(int col, std::string_view text);

  ListPage& page() { return page_; }

 private:
  ListPage& page_;
  int last_row_;
  Heading heading_;
  int gap_ = 0;
};

}  // namespace dz::report
