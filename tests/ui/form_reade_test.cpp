// The guarded read: Esc asks "Vissza a menühöz:", and only " Igen  " leaves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "support/recording_terminal.h"
#include "ui/form.h"
#include "ui/kit.h"
#include "ui/memo_editor.h"
#include "ui/reade.h"

namespace dz::ui {
namespace {

namespace key = term::key;

using dz::testing::RecordingTerminal;
using Shown = RecordingTerminal::Shown;

struct ReadeTest : ::testing::Test {
  RecordingTerminal term{25, 80};
  term::Console console{term, 25, 80};
  Kit kit{console};
  std::string first = "abc", second = "def";

  ReadeTest() { form_flags() = FormFlags(); }
  void type(std::initializer_list<term::Key> keys) { term.type(keys); }
  void type(std::string_view ascii) {
    for (char c : ascii) term.type(key::of(c));
  }
  bool read_form() {
    Form form(kit, "FELVITEL");
    form.add(2, 5, bind_text(first));
    form.add(3, 5, bind_text(second));
    return READE(form);
  }
  // The wait in which the question was on the screen.
  std::optional<Shown> question() const {
    for (const Shown& s : term.shown)
      if (s.rows.at(12).find("Vissza a menühöz:"_cp) != std::string::npos) return s;
    return std::nullopt;
  }
};

TEST_F(ReadeTest, NemReturnsToTheFieldWithItsContentUnchanged) {
  kit.screen().write(12, 31, "under the question");
  type({key::kEnter});  // into the second field
  type("x");            // "xef"
  type({key::kEsc});
  type({key::kEnter});  // " Nem  " is highlighted: Enter refuses
  type("y");            // still in the second field, after the "x"
  type({key::kEnter});
  EXPECT_FALSE(read_form());
  EXPECT_EQ(second, "xyf");
  EXPECT_EQ(form_flags().ESC, " ");

  const std::optional<Shown> q = question();
  ASSERT_TRUE(q);
  EXPECT_EQ(q->text(14, 32, 7), " Igen  "_cp);
  EXPECT_EQ(q->text(14, 41, 6), " Nem  "_cp);
  EXPECT_EQ(q->attr(14, 41), kit.state().SZINKERD.set.enhanced());  // " Nem  " highlighted
  EXPECT_EQ(q->attr(14, 32), kit.state().SZINKERD.set.standard());
  EXPECT_EQ(q->attr(9, 20), term::parse_attr("gr+/r"));
  // The saved area came back.
  EXPECT_EQ(kit.screen().text(12, 31, 18), "under the question");
}

TEST_F(ReadeTest, IgenLeavesTheFormAndTheFieldKeepsItsOldValue) {
  type("zz");
  type({key::kEsc, key::kLeft, key::kEnter});
  EXPECT_TRUE(read_form());
  EXPECT_EQ(first, "abc");
  EXPECT_EQ(form_flags().ESC, "I");
  // Everything READE set up is taken down again.
  EXPECT_FALSE(form_flags().escape);
  EXPECT_FALSE(form_flags().KIKIBE);
  EXPECT_FALSE(console.bindings().bound(key::kEsc));
}

TEST_F(ReadeTest, NormalEndIsNotALeave) {
  type({key::kEnter, key::kEnter});
  EXPECT_FALSE(read_form());
  EXPECT_FALSE(question());
}

TEST_F(ReadeTest, EscInsideTheQuestionIsSwallowedAndF1ComesBack) {
  bool help = false;
  console.bindings().set(key::fn(1), [&](const term::KeyContext&) { help = true; });
  type({key::kEsc, key::kEsc, key::kEnter});  // the second Esc does nothing
  type({key::fn(1), key::kEnter, key::kEnter});
  EXPECT_FALSE(read_form());
  EXPECT_TRUE(help);
}

TEST_F(ReadeTest, EscInTheMemoEditorKeepsTheText) {
  std::optional<std::string> memo;
  Form form(kit);
  form.add(2, 5, bind_text(first), "", [&] {
    MemoEditOptions box;
    box.top = 5;
    box.left = 5;
    box.bottom = 10;
    box.right = 40;
    memo = memo_edit(console, "", box);
    return true;
  });
  type({key::kEnter});
  type("remark");
  type({key::kEsc});  // Ctrl-W through KIKI
  EXPECT_FALSE(READE(form));
  ASSERT_TRUE(memo);
  EXPECT_EQ(*memo, "remark");
}

TEST_F(ReadeTest, InnerGuardedReadGivesTheOuterOneItsEscBack) {
  std::string inner_value = "in";
  Form form(kit);
  form.add(2, 5, bind_text(first), "", [&] {
    Form inner(kit);
    inner.add(10, 5, bind_text(inner_value));
    READE(inner);
    return true;
  });
  form.add(3, 5, bind_text(second));
  type({key::kEnter});                         // runs the inner read
  type({key::kEnter});                         // inner read ends normally
  type({key::kEsc, key::kLeft, key::kEnter});  // Esc in the outer form still asks
  EXPECT_TRUE(READE(form));
}

}  // namespace
}  // namespace dz::ui
