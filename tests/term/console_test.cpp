/*
 * Drives the Screen cell buffer directly and the Console through a MemoryBackend. The screen tests
 * cover clipping, frames, saved areas and glyphs. The console tests cover the key path: pushed
 * keys ahead of typed ones, the queue's capacity, key bindings, mouse gating, timeouts against the
 * backend's clock and pasted text.
 */
#include "term/console.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "term/memory_backend.h"

namespace dz::term {
namespace {

TEST(ScreenTest, WritesClipAtTheEdgeAndMoveTheCursor) {
  Screen s(25, 80);
  // Only five of the eight bytes fit before column 80, yet the cursor still moves past the edge to
  // 75 + 8 = 83.
  s.write(3, 75, "abcdefgh", 0x1F);
  EXPECT_EQ(s.text(3, 75, 5), "abcde");
  EXPECT_EQ(s.attr(3, 79), 0x1F);
  EXPECT_EQ(s.text(4, 0, 3), "   ");  // nothing wrapped
  EXPECT_EQ(s.cursor_row(), 3);
  EXPECT_EQ(s.cursor_col(), 83);
  // A row above the screen writes nothing. Starting at column -2 drops "xy" and puts "z" in column
  // 0.
  s.write(-1, 0, "x", 0x1F);
  s.write(2, -2, "xyz", 0x1F);
  EXPECT_EQ(s.text(2, 0, 2), "z ");
}

TEST(ScreenTest, BoxDrawsFrameAndFillAndSavedAreasComeBack) {
  Screen s(25, 80);
  s.write(5, 0, std::string(80, '#'), 0x07);
  const ScreenArea saved = s.save(4, 10, 7, 14);
  s.box(4, 10, 7, 14, frame_single_fill(), 0x2E);
  EXPECT_EQ(s.text(4, 10, 5), "┌───┐"_cp);
  EXPECT_EQ(s.text(5, 10, 5), "│   │"_cp);
  EXPECT_EQ(s.text(7, 10, 5), "└───┘"_cp);
  EXPECT_EQ(s.attr(6, 12), 0x2E);
  // Without a fill character the inside stays.
  s.box(4, 10, 7, 14, frame_double(), 0x1F);
  EXPECT_EQ(s.text(5, 10, 5), "║   ║"_cp);
  s.restore(saved);
  EXPECT_EQ(s.row_text(5), std::string(80, '#'));
  // Restoring brings back the blanks that row 4 held before the boxes.
  EXPECT_EQ(s.text(4, 10, 5), "     ");
}

TEST(ScreenTest, ShowsControlBytesAndTheDotAsGlyphs) {
  Screen s(1, 8);
  // Control bytes and CP852 bytes are read back as UTF-8 glyphs, 0xFA as a middle dot.
  s.write(0, 0, "\x10\x11\x18\x19\x1A\x1B\xFA\x82", 0x07);
  EXPECT_EQ(s.row_utf8(0), "►◄↑↓→←·é");
}

struct ConsoleTest : ::testing::Test {
  MemoryBackend term{25, 80};
  Console console{term, 25, 80};
};

TEST_F(ConsoleTest, RefreshSendsOnlyChangedCells) {
  console.refresh();
  // The first refresh sends every one of the 25 × 80 cells.
  EXPECT_EQ(term.puts(), 25 * 80);
  term.reset_puts();
  console.screen().write(10, 5, "Bérfőző"_cp, 0x4E);
  // These blanks in the default attribute match what the backend already shows, so they add no
  // puts; only the seven letters on row 10 count.
  console.screen().write(11, 5, "   ", kDefaultAttr);  // the same as shown
  console.refresh();
  EXPECT_EQ(term.puts(), 7);
  EXPECT_EQ(term.row_utf8(10).substr(5, 10), "Bérfőző");
  EXPECT_EQ(term.attr(10, 5), 0x4E);
  term.reset_puts();
  // invalidate forgets what was shown, so the next refresh sends all 2000 cells again.
  console.invalidate();
  console.refresh();
  EXPECT_EQ(term.puts(), 25 * 80);
}

TEST_F(ConsoleTest, PushedKeysComeBeforeTypedAndTheBufferHasALimit) {
  term.type_text("éőŰ");
  term.type(key::fn(2));
  console.push_keys({key::kEsc, key::kLeft});
  EXPECT_EQ(console.read_key().key, key::kEsc);
  EXPECT_EQ(console.read_key().key, key::kLeft);
  // Typed text arrives as CP852 codes, in typed order, after the pushed keys.
  EXPECT_EQ(console.read_key().key, 0x82);  // é
  EXPECT_EQ(console.read_key().key, 0x8B);  // ő
  EXPECT_EQ(console.read_key().key, 0xEB);  // Ű
  EXPECT_EQ(console.read_key().key, key::fn(2));
  EXPECT_EQ(console.last_key(), key::fn(2));

  // Pushing more keys than the capacity leaves the queue at its capacity.
  for (int i = 0; i < 200; ++i) console.push_key(key::kEnter);
  EXPECT_EQ(console.queue().size(), KeyQueue::kDefaultCapacity);
  console.flush_keys();
  EXPECT_TRUE(console.queue().empty());
}

TEST_F(ConsoleTest, BoundKeysRunTheirActionInsteadOfBeingReturned) {
  std::string seen;
  // The action receives the context passed to wait_key; "MENU1" is its variable.
  console.bindings().set(key::kLeft, [&](const KeyContext& c) {
    seen += c.variable;
    console.push_keys({key::kEsc, key::kLeft, key::kEnter});
    console.bindings().remove(key::kLeft);  // an action may unbind itself
  });
  term.type({key::kLeft, key::kDown});
  // The typed Left runs the action, and the action's pushed Esc comes out before the typed Down.
  EXPECT_EQ(console.wait_key({"MENU", 0, "MENU1"}).key, key::kEsc);
  EXPECT_EQ(seen, "MENU1");
  EXPECT_EQ(console.wait_key().key, key::kLeft);  // no longer bound
  EXPECT_EQ(console.wait_key().key, key::kEnter);
  EXPECT_EQ(console.read_key().key, key::kDown);
}

TEST_F(ConsoleTest, ClicksArriveOnlyWhileAllowed) {
  term.click(3, 4);
  term.type(key::kEnter);
  term.double_click(5, 6);
  // The click and double click were typed before Enter, yet the first read skips the click and
  // returns Enter.
  EXPECT_EQ(console.read_key().key, key::kEnter);
  console.allow_mouse(true);
  EXPECT_TRUE(term.mouse_enabled());
  // After mouse input is allowed, the double click that was already waiting is returned with its
  // row and column.
  EXPECT_EQ(console.read_key(), (KeyEvent{key::kMouseDouble, 5, 6}));
}

TEST_F(ConsoleTest, TimeoutsWaitAndAKeyCheckDoesNotTakeTheKey) {
  EXPECT_FALSE(console.read_key(500));
  // The memory backend advances its own clock by the whole timeout instead of sleeping.
  EXPECT_EQ(term.elapsed_ms(), 500);
  EXPECT_FALSE(console.key_waiting());
  term.type('a');
  EXPECT_TRUE(console.key_waiting());
  // Asking twice shows that key_waiting leaves the key in place.
  EXPECT_TRUE(console.key_waiting());
  EXPECT_EQ(console.read_key(0).key, 'a');
  // Waiting forever with nothing typed is a test error, not a hang.
  EXPECT_THROW(console.read_key(), NoMoreKeys);
}

TEST_F(ConsoleTest, PastedTextBecomesKeys) {
  console.push_text("12,5\r\x01"_cp);
  std::vector<Key> keys;
  while (console.key_waiting()) keys.push_back(console.read_key(0).key);
  // "\r" becomes Enter, and the 0x01 byte yields no key.
  EXPECT_EQ(keys, (std::vector<Key>{'1', '2', ',', '5', key::kEnter}));
}

TEST(KeyTest, Names) {
  EXPECT_EQ(key::name(key::kAltC), "Alt-C");
  EXPECT_EQ(key::name(key::kCtrlY), "Ctrl-Y");
  EXPECT_EQ(key::name(key::fn(12)), "F12");
  // 0xA0 is the CP852 code the name shows as 'á'.
  EXPECT_EQ(key::name(0xA0), "'á'");
}

}  // namespace
}  // namespace dz::term
