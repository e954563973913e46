// The record browse (DBEDIT): a scrolling grid over a table in its current
// order, one row per record, one column per field or computed value.
//
// The browse moves by itself on Up, Down, PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn
// (rows), Left, Right, Home, End, Ctrl-Home, Ctrl-End (columns) and mouse
// clicks on a cell. Every other key goes to the key handler, which is also
// called after every key (idle), when the cursor runs past the first or the
// last record, and on an empty table. The handler answers leave, continue or
// redraw; after any call the browse shows what the table now holds, on the
// record the table is positioned on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "core/picture.h"
#include "term/console.h"
#include "term/keys.h"

namespace dz::ui {

// What the browse walks over: records in some order, one of them current.
// The table adapter is in browse_table.h.
class BrowseSource {
 public:
  virtual ~BrowseSource() = default;
  virtual void go_top() = 0;
  virtual void go_bottom() = 0;
  // Moves at most |n| records (back for negative n) and returns how many it
  // moved, with the sign; never ends past the first or the last record.
  virtual long skip(long n) = 0;
  // The current record's identity (its record number) and the way back to it.
  virtual std::uint64_t position() const = 0;
  virtual void go_to(std::uint64_t position) = 0;
  // True when the source is on no record (an empty table, or past the end).
  virtual bool eof() const = 0;
};

struct BrowseColumn {
  std::string heading;           // ";" starts a second line
  std::function<Value()> value;  // the current record's value
  std::string picture;
  NumberShape shape;  // for numbers without a template
  int width = 0;      // 0: the widest of the heading and the value shown
  std::string field;  // the field shown, empty for a computed value
};

// Why the handler is called (the DBEDIT modes).
enum class BrowseMode {
  kIdle,       // after a key the browse handled, and at the start
  kHitTop,     // the cursor ran past the first record
  kHitBottom,  // the cursor ran past the last record
  kEmpty,      // instead of idle while there is no record
  kException,  // a key the browse does not handle
};

enum class BrowseAction { kLeave, kContinue, kRedraw };

class Browse;

struct BrowseEvent {
  BrowseMode mode;
  term::Key key;  // the last key read (kNone at the start)
  int column;     // the current column, from 1
  int row;        // screen row of the current cell
  int col;        // screen column of the current cell
  int width;      // width of the current cell
  Browse& browse;
};

using BrowseHandler = std::function<BrowseAction(BrowseEvent&)>;

struct BrowseOptions {
  // The rectangle of the browse. With a frame, the frame is drawn on its
  // edge and the grid fills the inside.
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string frame;  // frame string (term/screen.h), empty for none
  // Parsed over the current colours: standard for cells, enhanced for the
  // current cell. Empty: the current colours.
  std::string colors;
  std::string heading_separator{"─┬─"_cp};
  std::string column_separator{" │ "_cp};
  std::optional<std::uint64_t> start;  // the record to start on; default the current one
  bool mouse = false;                  // clicks on a cell move the cursor there
  std::string procedure = "DBEDIT";    // for the key actions
  BrowseHandler handler;               // without one, Esc and Enter leave
};

class Browse {
 public:
  Browse(term::Console& console, BrowseSource& source, std::vector<BrowseColumn> columns,
         BrowseOptions options);

  // Runs until the handler (or, without one, Esc or Enter) leaves. The
  // source stays on the record that was current (or where the handler that
  // left put it).
  void run();

  // For the handler.
  BrowseSource& source() { return source_; }
  term::Console& console() { return console_; }
  int column() const { return col_ + 1; }
  void set_column(int column);
  int row_count() const { return rows_; }  // data rows on the screen
  int cursor_row() const;                  // screen row of the current cell
  int cursor_col() const;                  // screen column of the current cell
  int cursor_width() const;
  const BrowseColumn& current_column() const { return columns_[col_]; }
  // Reads every shown record again around the source's current record.
  void refresh();

 private:
  void layout();
  void fill(std::uint64_t anchor, int row);
  void sync();
  void draw();
  void draw_row(int i);
  void scroll_columns();
  bool down();
  bool up();
  bool page_down();
  bool page_up();
  std::string cell_text(int col);
  BrowseAction call(BrowseMode mode, term::Key key);

  term::Console& console_;
  BrowseSource& source_;
  std::vector<BrowseColumn> columns_;
  BrowseOptions options_;

  // The grid inside the frame.
  int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  int heading_lines_ = 0;
  int data_top_ = 0;
  int rows_ = 0;
  term::Attr normal_ = 0, highlight_ = 0;
  std::string head_sep_, col_sep_;
  std::vector<int> widths_;

  std::vector<std::uint64_t> shown_;  // the records on the rows, top down
  int cur_ = 0;                       // the cursor's row in shown_
  int col_ = 0;                       // the current column
  int first_col_ = 0;                 // the leftmost column on the screen
  int last_col_ = 0;                  // the rightmost column on the screen
};

// Runs a browse in one call.
void browse(term::Console& console, BrowseSource& source, std::vector<BrowseColumn> columns,
            BrowseOptions options);

}  // namespace dz::ui
