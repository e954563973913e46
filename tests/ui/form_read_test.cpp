// Scenario tests of the input forms on the in-memory terminal: the keys of
// the field editor, checks and conditions, PgDn, and the display pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "support/recording_terminal.h"
#include "term/memory_backend.h"
#include "ui/form.h"
#include "ui/kit.h"

namespace dz::ui {
namespace {

namespace key = term::key;

struct FormTest : ::testing::Test {
  term::MemoryBackend term{25, 80};
  term::Console console{term, 25, 80};
  Kit kit{console};

  FormTest() { form_flags() = FormFlags(); }
  void type(std::initializer_list<term::Key> keys) { term.type(keys); }
  void type(std::string_view ascii) {
    for (char c : ascii) term.type(key::of(c));
  }
  std::string screen_text(int row, int col, int len) { return kit.screen().text(row, col, len); }
};

TEST_F(FormTest, EnterOnlyLeavesAFieldAndValuesAreWrittenBack) {
  std::string a = "  ", b = "  ";
  Form form(kit);
  form.add(2, 5, bind_text(a));
  form.add(3, 5, bind_text(b));
  // "abc" into a two-character field: the cursor stays on the last position
  // and "c" overwrites "b"; only Enter moves on.
  type("abc");
  type({key::kEnter});
  type("d");
  type({key::kEnter});
  const ReadResult r = form.read();
  EXPECT_EQ(a, "ac");
  EXPECT_EQ(b, "d ");
  EXPECT_TRUE(r.updated);
  EXPECT_FALSE(r.escaped);
  EXPECT_EQ(form.size(), 0u);  // READ consumes its fields
  EXPECT_EQ(screen_text(2, 5, 2), "ac");
}

TEST_F(FormTest, EscIsIgnoredWithoutAGuardedRead) {
  std::string a = "old";
  Form form(kit);
  form.add(2, 5, bind_text(a));
  type({key::kEsc});
  type("new");
  type({key::kEnter});
  const ReadResult r = form.read();
  EXPECT_FALSE(r.escaped);
  EXPECT_EQ(a, "new");
}

TEST_F(FormTest, RefusingCheckKeepsTheCursorInTheField) {
  std::string code = "   ", name = "    ";
  int checks = 0;
  Form form(kit);
  form.add(2, 10, bind_text(code), "", [&] {
    ++checks;
    return code != "bad";
  });
  form.add(4, 10, bind_text(name));
  type("bad");
  type({key::kEnter});  // refused: still in the code field
  type({key::kDown});   // also refused
  type({key::kHome});
  type("ok ");
  type({key::kEnter, key::kEnter});
  form.read();
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(code, "ok ");
  EXPECT_EQ(name, "    ");
}

TEST_F(FormTest, FalseConditionPassesTheFieldOverBothWays) {
  std::string a = " ", b = " ", c = " ";
  int asked = 0;
  Form form(kit);
  form.add(2, 5, bind_text(a));
  form.add(3, 5, bind_text(b), "", {}, [&] {
    ++asked;
    return false;
  });
  form.add(4, 5, bind_text(c));
  type("1");
  type({key::kEnter});  // over b into c
  type({key::kUp});     // over b back into a
  type("2");
  type({key::kEnter});
  type("3");
  type({key::kEnter});
  form.read();
  EXPECT_EQ(a, "2");
  EXPECT_EQ(b, " ");
  EXPECT_EQ(c, "3");
  EXPECT_EQ(asked, 3);
}

TEST_F(FormTest, PgDnRunsEveryRemainingCheck) {
  kit.bind_session_keys();
  std::string f[4] = {"a", "b", "", "d"};
  f[2] = " ";
  std::vector<int> order;
  Form form(kit);
  for (int i = 0; i < 4; ++i)
    form.add(2 + i, 5, bind_text(f[i]), "", [&, i] {
      order.push_back(i);
      return i != 2 || f[2] != " ";  // the third refuses an empty value
    });
  type({key::kPgDn});
  // The pass runs into the refusing check and stops there; the user fills
  // the field and goes on.
  type("x");
  type({key::kEnter, key::kEnter});
  form.read();
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 2);
  EXPECT_EQ(order[order.size() - 2], 2);
  EXPECT_EQ(order.back(), 3);
  EXPECT_EQ(f[2], "x");
}

TEST_F(FormTest, PgDnInAQuestionOfACheckLeavesNothingForWhatFollows) {
  kit.bind_session_keys();
  std::string a = "a", b = "b";
  int answer = -1;
  Form form(kit);
  form.add(2, 5, bind_text(a), "", [&] {
    kit.ALKERD(0, "Biztos:", {"Igen", "Nem"});
    answer = kit.state().MFEL;
    return true;
  });
  form.add(3, 5, bind_text(b));
  // PgDn in the question is swallowed, so the user's Right and Enter answer
  // "Nem"; the pass then goes on through the second field to the end.
  type({key::kPgDn});
  type({key::kPgDn, key::kRight, key::kEnter});
  const ReadResult result = form.read();
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(b, "b");
  EXPECT_EQ(result.last_exit, FieldExit::kEnter);
  EXPECT_TRUE(console.queue().empty());
}

TEST_F(FormTest, EditingKeysAndInsertModeWithItsCursor) {
  std::string s = "abcdef";
  std::vector<term::CursorShape> shapes;
  console.bindings().set(
      key::fn(3), [&](const term::KeyContext&) { shapes.push_back(kit.screen().cursor_shape()); });
  Form form(kit);
  form.add(2, 5, bind_text(s));
  type({key::fn(3), key::kIns, key::fn(3)});
  type("X");                                     // inserted: "Xabcde"
  type({key::kIns, key::kEnd, key::kEnd});       // overwrite again; End twice: the last position
  type("Z");                                     // "XabcdZ"
  type({key::kHome, key::kRight, key::kCtrlY});  // "X     "
  type({key::kEnter});
  form.read();
  EXPECT_EQ(s, "X     ");
  EXPECT_EQ(shapes, (std::vector<term::CursorShape>{term::CursorShape::kNormal,
                                                    term::CursorShape::kInsert}));

  std::string u = "keep";
  Form again(kit);
  again.add(2, 5, bind_text(u));
  type("zz");
  type({key::kCtrlU, key::kEnter});
  EXPECT_FALSE(again.read().updated);
  EXPECT_EQ(u, "keep");
}

TEST_F(FormTest, NumberFieldTypesFromTheLeftAndShowsItsPicture) {
  Decimal price(12);
  Form form(kit);
  FormField f;
  f.row = 6;
  f.col = 20;
  f.var = bind_number(price, {8, 2});
  f.picture = "@E 99999.99";
  f.color = "n/w";  // the cell editor of the browses
  form.add(std::move(f));
  EXPECT_EQ(screen_text(6, 20, 8), "   12,00");
  EXPECT_EQ(kit.screen().attr(6, 20), term::parse_attr("n/w"));
  type("1234,5");
  type({key::kEnter});
  form.read();
  EXPECT_EQ(price, *Decimal::parse("1234.5"));
  EXPECT_EQ(screen_text(6, 20, 8), " 1234,50");
}

TEST_F(FormTest, ImpossibleDateKeepsTheCursor) {
  Date d;
  int checks = 0;
  Form form(kit);
  FormField& field = form.add(2, 5, bind_date(d), "", [&] {
    ++checks;
    return true;
  });
  // The plain editor's own guard, without the calendar date fields get.
  field.reader = [](FieldReader& r) { return r.run(); };
  type("20230229");
  type({key::kEnter});  // no such day: beep, stay
  type({key::kHome});
  type("20240229");
  type({key::kEnter});
  form.read();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(d, *Date::from_ymd(2024, 2, 29));
  EXPECT_FALSE(term.sounds().empty());
}

TEST_F(FormTest, AltCCopiesTheActiveNumberWithItsDecimals) {
  kit.bind_session_keys();
  Decimal amount = *Decimal::parse("1234.5");
  Form form(kit);
  form.add(2, 5, bind_number(amount, {10, 2}, "XOSSZEG"), "@E 9999999.99");
  type({key::kAltC, key::of('-')});  // the key ends the clipboard message
  type({key::kEnter});
  form.read();
  EXPECT_EQ(console.clipboard(), "1234.50");
  EXPECT_FALSE(kit.state().active_field);  // no field is active after the read
}

TEST_F(FormTest, DisplayPassRunsEveryCheckAndLeavesNoKeys) {
  std::string v[3] = {"a", "b", "c"};
  int checks = 0;
  Form form(kit);
  for (int i = 0; i < 3; ++i)
    form.add(2 + i, 5, bind_text(v[i]), "", [&] {
      ++checks;
      return true;
    });
  const ReadResult r = display_pass(form);
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(r.updated);
  EXPECT_FALSE(console.key_waiting());
}

// A stored record shown: a check that refuses its value does not hold the
// pass, and the messages of the checks take none of its Enters; they show,
// each once, when every field has been through its check.
TEST(DisplayPass, GoesToTheEndAndShowsTheMessagesAfterwards) {
  form_flags() = FormFlags();
  testing::RecordingTerminal term(25, 80);
  term::Console console(term, 25, 80);
  Kit kit(console);
  std::string v[3] = {"a", "b", "c"};
  std::vector<int> checked;
  const std::function<bool()> checks[] = {
      [&] {
        checked.push_back(0);
        return kit.ALU("first");
      },
      [&] {
        checked.push_back(1);
        kit.ALU("second");
        kit.ALU("second");
        return false;
      },
      [&] {
        checked.push_back(2);
        kit.screen().write(10, 0, "through");
        return true;
      },
  };
  Form form(kit);
  for (int i = 0; i < 3; ++i) form.add(2 + i, 5, bind_text(v[i]), "", checks[i]);
  term.type({key::kEnter, key::kEnter});  // one key for each message
  display_pass(form);

  EXPECT_EQ(checked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(term.messages, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(term.waits(), 2);
  for (const auto& shown : term.waited()) EXPECT_TRUE(shown.has("through"));
  EXPECT_EQ(term.keys_left(), 0u);
  EXPECT_FALSE(console.key_waiting());
}

TEST_F(FormTest, KeyActionsSeeTheActiveFieldAndCanSetIt) {
  std::string code = "  ";
  std::string seen_variable;
  console.bindings().set(key::fn(2), [&](const term::KeyContext& c) {
    seen_variable = c.variable;
    Form::current()->set_active_value(std::string("P "));
  });
  Form form(kit, "FELVITEL");
  form.add(2, 5, bind_text(code, "XVFM"), "!");
  type({key::fn(2), key::kEnter});
  form.read();
  EXPECT_EQ(seen_variable, "XVFM");
  EXPECT_EQ(code, "P ");
  EXPECT_EQ(Form::current(), nullptr);
}

TEST_F(FormTest, ValueListReaderPicksAnEntryAndLeavesTheField) {
  bool help = false;
  console.bindings().set(key::fn(1), [&](const term::KeyContext&) { help = true; });
  std::string mode = " ", next = "  ";
  Form form(kit);
  FormField& f = form.add(2, 5, bind_text(mode), "!");
  f.reader = value_list_reader({std::string("P  készpénz"_cp), std::string("A  átutalás"_cp),
                                std::string("V  bankkártya"_cp)});
  form.add(3, 5, bind_text(next));
  type({key::fn(1), key::kDown, key::kEnter});  // "A  átutalás"
  type("ok");
  type({key::kEnter});
  form.read();
  EXPECT_EQ(mode, "A");
  EXPECT_EQ(next, "ok");
  EXPECT_FALSE(help);  // F1 belonged to the list while the field had the cursor
  EXPECT_TRUE(console.bindings().bound(key::fn(1)));
}

}  // namespace
}  // namespace dz::ui
