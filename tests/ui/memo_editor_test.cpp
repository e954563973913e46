// The memo editor: wrapping, keeping and cancelling, joining lines.
#include "ui/memo_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "term/memory_backend.h"
#include "ui/form.h"

namespace dz::ui {
namespace {

namespace key = term::key;

struct MemoTest : ::testing::Test {
  term::MemoryBackend term{25, 80};
  term::Console console{term, 25, 80};
  MemoEditOptions box;
  std::vector<std::string> rows_seen;

  MemoTest() {
    form_flags() = FormFlags();
    // Ten columns of text inside the frame, three rows.
    box.top = 5;
    box.left = 10;
    box.bottom = 9;
    box.right = 21;
  }
  void type(std::initializer_list<term::Key> keys) { term.type(keys); }
  void type(std::string_view ascii) {
    for (char c : ascii) term.type(key::of(c));
  }
  // Remembers the text rows when F2 is pressed.
  void watch() {
    console.bindings().set(key::fn(2), [this](const term::KeyContext&) {
      rows_seen.clear();
      for (int r = 6; r <= 8; ++r) rows_seen.push_back(console.screen().text(r, 11, 10));
    });
  }
};

TEST_F(MemoTest, WrapsAtWordsAndKeepsWithCtrlW) {
  watch();
  type({key::kCtrlPgDn, key::kEnter});
  type("gamma");
  type({key::fn(2), key::kCtrlW});
  const std::optional<std::string> text = memo_edit(console, "alpha beta delta", box);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "alpha beta delta\r\ngamma");
  EXPECT_EQ(rows_seen, (std::vector<std::string>{"alpha beta", "delta     ", "gamma     "}));
  // The box is taken away again.
  EXPECT_EQ(console.screen().text(6, 11, 10), std::string(10, ' '));
}

TEST_F(MemoTest, EscCancels) {
  type("changed");
  type({key::kEsc});
  EXPECT_FALSE(memo_edit(console, "kept", box));
}

TEST_F(MemoTest, BackspaceAndDelJoinLines) {
  type({key::kDown, key::kHome, key::kBackspace});  // "one" + "two"
  type({key::kEnd, key::kDel});                     // + "three"
  type({key::kCtrlW});
  EXPECT_EQ(memo_edit(console, "one\r\ntwo\r\nthree", box), "onetwothree");

  // Soft line ends of older files are dropped; Enter splits a line.
  type({key::kRight, key::kRight, key::kEnter, key::kCtrlW});
  EXPECT_EQ(memo_edit(console, "ab \x8D\ncd", box), "ab\r\n cd");
}

TEST_F(MemoTest, PgDnPagesInsteadOfItsFormBinding) {
  int enters = 0;
  console.bindings().set(key::kPgDn, [&](const term::KeyContext&) { ++enters; });
  type({key::kPgDn});
  type("x");
  type({key::kCtrlW});
  EXPECT_EQ(memo_edit(console, "1\r\n2\r\n3\r\n4\r\n5", box),
            "1\r\n2\r\n3\r\nx\r\n5");  // overwrite mode
  EXPECT_EQ(enters, 0);
  EXPECT_TRUE(console.bindings().bound(key::kPgDn));
}

}  // namespace
}  // namespace dz::ui
