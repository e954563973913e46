// The record browse over an in-memory record source.
#include "ui/browse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "term/memory_backend.h"

namespace dz::ui {
namespace {

namespace key = term::key;

// Records 1..n in order, each a name and an amount.
struct Records : BrowseSource {
  std::vector<std::string> names;
  std::vector<int> amounts;
  std::size_t at = 0;  // names.size() is past the end

  explicit Records(int n) {
    for (int i = 1; i <= n; ++i) {
      names.push_back("rec" + std::to_string(i));
      amounts.push_back(i * 100);
    }
  }
  std::size_t size() const { return names.size(); }
  void go_top() override { at = 0; }
  // On an empty source this leaves at on 0, which equals size(), so the source reports eof rather
  // than a record.
  void go_bottom() override { at = size() == 0 ? 0 : size() - 1; }
  // Returns how far the position really moved, which can be less than n. From record 29 (at 28),
  // skip(5) clamps the target to 29 and returns 1. At eof it moves nothing and returns 0.
  long skip(long n) override {
    if (at >= size()) return 0;
    const long target = std::clamp(static_cast<long>(at) + n, 0L, static_cast<long>(size()) - 1);
    const long moved = target - static_cast<long>(at);
    at = static_cast<std::size_t>(target);
    return moved;
  }
  // One-based. At eof this is size() + 1, for example 31 for the thirty-record fixture.
  std::uint64_t position() const override { return at + 1; }
  // Any number outside 1..size(), including 0, parks the source past the end instead of failing.
  void go_to(std::uint64_t p) override { at = p >= 1 && p <= size() ? p - 1 : size(); }
  bool eof() const override { return at >= size(); }
};

struct BrowseTest : ::testing::Test {
  term::MemoryBackend term{25, 80};
  term::Console console{term, 25, 80};
  Records records{30};
  // One entry per handler call: the mode, the key that caused it, the current column counted from
  // 1, the screen row of the current record, and that record's number.
  struct Call {
    BrowseMode mode;
    term::Key key;
    int column;
    int row;
    std::uint64_t record;
  };
  std::vector<Call> calls;

  void type(std::initializer_list<term::Key> keys) { term.type(keys); }
  // The value lambdas hold r by reference and read whatever record r is on when the browse calls
  // them, so moving the source changes the cells. At eof they yield an empty name and zero.
  static std::vector<BrowseColumn> columns(Records& r) {
    BrowseColumn name, amount;
    // The semicolon splits the heading over two lines: "Név" on row 3 and "neve" on row 4.
    name.heading = "Név;neve"_cp;
    name.value = [&r] { return Value(r.eof() ? std::string() : r.names[r.at]); };
    name.width = 6;
    amount.heading = "  Összeg"_cp;
    amount.value = [&r] { return Value(Decimal(r.eof() ? 0 : r.amounts[r.at])); };
    amount.picture = "@E 99,999";
    return {name, amount};
  }
  std::vector<BrowseColumn> columns() { return columns(records); }
  // Rows 2..13 of a framed browse: heading on 3 and 4, separator on 5, and
  // eight data rows 6..13.
  BrowseOptions options() {
    BrowseOptions o;
    o.top = 2;
    o.left = 10;
    o.bottom = 14;
    o.right = 40;
    o.frame = std::string(term::frame_single());
    // Logs each event and leaves only on Esc; every other key lets the browse go on.
    o.handler = [this](BrowseEvent& e) {
      calls.push_back({e.mode, e.key, e.column, e.row, e.browse.source().position()});
      return e.key == key::kEsc ? BrowseAction::kLeave : BrowseAction::kContinue;
    };
    return o;
  }
  std::string text(int row, int col, int len) { return console.screen().text(row, col, len); }
  std::vector<BrowseMode> modes() const {
    std::vector<BrowseMode> m;
    for (const Call& c : calls) m.push_back(c.mode);
    return m;
  }
};

TEST_F(BrowseTest, HeadingsSeparatorAndCells) {
  type({key::kEsc});
  browse(console, records, columns(), options());
  const std::string line(1, '\xC4');  // "─"
  // The name column is six wide, then comes a three-column gap, then the amount column eight wide:
  // 6 + 3 + 8 gives the 17 compared.
  EXPECT_EQ(text(3, 11, 17),
            std::string("Név"_cp) + std::string(6, ' ') + std::string("  Összeg"_cp));
  EXPECT_EQ(text(4, 11, 17), "neve" + std::string(13, ' '));
  // The separator's middle column joins the bar drawn between the cells below it.
  EXPECT_EQ(text(5, 11, 17),
            std::string(6, '\xC4') + std::string("─┬─"_cp) + std::string(8, '\xC4'));
  // The picture right-aligns 100 in the eight-wide amount column, after the blank that follows the
  // bar.
  EXPECT_EQ(text(6, 11, 17), "rec1   " + std::string("│"_cp) + "      100");
  EXPECT_EQ(text(13, 11, 4), "rec8");
  // The first cell is the current one.
  EXPECT_EQ(console.screen().attr(6, 11), console.screen().colors().enhanced());
  EXPECT_EQ(console.screen().attr(6, 20), console.screen().colors().standard());
}

TEST_F(BrowseTest, ScrollsAndReportsBothEnds) {
  type({key::kUp});                                // past the top at once
  for (int i = 0; i < 9; ++i) type({key::kDown});  // the eighth and ninth Down scroll
  type({key::kCtrlPgDn, key::kDown, key::kPgDn, key::kCtrlPgUp, key::kPgUp, key::kEsc});
  std::vector<std::string> first_rows;
  BrowseOptions o = options();
  auto inner = o.handler;
  // first_rows[i] is the top data row as it stood when call i was made, before the logging handler
  // runs.
  o.handler = [&](BrowseEvent& e) {
    first_rows.push_back(text(6, 11, 5));
    return inner(e);
  };
  browse(console, records, columns(), o);

  // There are seventeen calls for sixteen keys because the first is made before any key. Esc,
  // which the browse does not handle itself, arrives as kException.
  const std::vector<BrowseMode> expected = {
      BrowseMode::kIdle,      BrowseMode::kHitTop,    BrowseMode::kIdle, BrowseMode::kIdle,
      BrowseMode::kIdle,      BrowseMode::kIdle,      BrowseMode::kIdle, BrowseMode::kIdle,
      BrowseMode::kIdle,      BrowseMode::kIdle,      BrowseMode::kIdle, BrowseMode::kIdle,
      BrowseMode::kHitBottom, BrowseMode::kHitBottom, BrowseMode::kIdle, BrowseMode::kHitTop,
      BrowseMode::kException};
  EXPECT_EQ(modes(), expected);
  EXPECT_EQ(calls[1].record, 1u);
  EXPECT_EQ(calls[10].record, 10u);  // after nine Downs
  EXPECT_EQ(calls[10].row, 13);
  // Record 10 on row 13, the eighth data row, puts records 3..10 on screen.
  EXPECT_EQ(first_rows[10], "rec3 ");  // scrolled by two
  EXPECT_EQ(calls[11].record, 30u);    // Ctrl-PgDn: the last record on the bottom row
  EXPECT_EQ(calls[11].row, 13);
  // Ctrl-PgDn fills the last screen: record 30 on the bottom row means record 23 on the top.
  EXPECT_EQ(first_rows[11], "rec23");
  EXPECT_EQ(calls[12].record, 30u);  // Down past the end stays on the last record
  EXPECT_EQ(calls[14].record, 1u);   // Ctrl-PgUp
  EXPECT_EQ(calls[14].row, 6);
}

TEST_F(BrowseTest, HandlerRedrawShowsChangedDataAndFollowsTheRecord) {
  BrowseOptions o = options();
  std::string top_row_after_redraw;
  // Replaces the fixture handler but logs the same fields, so call indexes line up with the keys
  // typed.
  o.handler = [&](BrowseEvent& e) {
    calls.push_back({e.mode, e.key, e.column, e.row, e.browse.source().position()});
    if (e.key == key::of('x')) {
      records.names[0] = "NEW1";  // data changed under the browse
      return BrowseAction::kRedraw;
    }
    if (e.key == key::of('g')) {
      top_row_after_redraw = text(6, 11, 4);
      records.go_to(5);  // the handler moves the table: the cursor follows
    }
    return e.key == key::kEsc ? BrowseAction::kLeave : BrowseAction::kContinue;
  };
  type({key::of('x'), key::of('g'), key::kDown, key::kEsc});
  browse(console, records, columns(), o);
  EXPECT_EQ(top_row_after_redraw, "NEW1");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].mode, BrowseMode::kException);
  // Record 6 on row 7 shows that record 5 was drawn on the top row once the handler moved the
  // source.
  EXPECT_EQ(calls[3].record, 6u);  // Down from record 5
  EXPECT_EQ(calls[3].row, 7);
  EXPECT_EQ(records.position(), 6u);  // the browse leaves the table on its record
}

TEST_F(BrowseTest, StartsOnAGivenRecordWithAFullLastScreen) {
  BrowseOptions o = options();
  // Starting on the last record still shows a full screen, records 23..30, rather than record 30
  // alone at the top.
  o.start = 30;
  type({key::kRight, key::kLeft, key::kRight, key::kRight, key::kEsc});
  browse(console, records, columns(), o);
  EXPECT_EQ(calls[0].record, 30u);
  EXPECT_EQ(calls[0].row, 13);
  EXPECT_EQ(text(6, 11, 5), "rec23");
  std::vector<int> cols;
  for (const Call& c : calls) cols.push_back(c.column);
  // The first entry is the initial call. A second Right at column 2, the last column, stays there,
  // as does the Esc after it.
  EXPECT_EQ(cols, (std::vector<int>{1, 2, 1, 2, 2, 2}));
}

TEST_F(BrowseTest, EmptySourceAndNoHandler) {
  // With zero records the first call comes in kEmpty mode instead of kIdle.
  Records none(0);
  BrowseOptions o = options();
  type({key::kDown, key::kEsc});
  browse(console, none, columns(none), o);
  // Down still reports the end, so a handler can offer the first record.
  EXPECT_EQ(modes(), (std::vector<BrowseMode>{BrowseMode::kEmpty, BrowseMode::kHitBottom,
                                              BrowseMode::kException}));

  // Without a handler Esc (or Enter) leaves.
  o.handler = {};
  // Uses the fixture's thirty-record source, still on record 1, so one Down lands on record 2
  // before Enter ends the browse.
  type({key::kDown, key::kEnter});
  browse(console, records, columns(), o);
  EXPECT_EQ(records.position(), 2u);
}

}  // namespace
}  // namespace dz::ui
