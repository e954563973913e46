// What the key presses and clicks of a Windows console mean to the program:
// the keys the forms and menus bind, Alt and Ctrl commands, and the
// characters a Hungarian keyboard types, AltGr ones included.
#include "term/console_keys.h"

#include <gtest/gtest.h>

#include "core/cp852.h"

namespace dz::term {
namespace {

// Virtual-key codes as Windows numbers them.
constexpr int kReturn = 0x0D, kEscape = 0x1B, kBack = 0x08, kTab = 0x09, kPrior = 0x21,
              kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kDown = 0x28,
              kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF10 = 0x79, kF12 = 0x7B, kShift = 0x10,
              kOem3 = 0xC0;

TEST(ConsoleKeys, KeysMeanWhatTheFormsAndMenusBind) {
  struct Case {
    const char* what;
    ConsoleKey press;
    Key want;
  } cases[] = {
      {"Enter", {kReturn, U'\r'}, key::kEnter},
      {"Esc", {kEscape, 0x1B}, key::kEsc},
      {"Backspace", {kBack, 0x08}, key::kBackspace},
      {"Tab", {kTab, U'\t'}, key::kTab},
      {"Shift-Tab", {kTab, U'\t', false, false, true}, key::kShiftTab},
      {"Down", {kDown}, key::kDown},
      {"Ctrl-Left", {kLeft, 0, false, true}, key::kCtrlLeft},
      {"Ctrl-Right", {kRight, 0, false, true}, key::kCtrlRight},
      {"Home", {kHome}, key::kHome},
      {"Ctrl-End", {kEnd, 0, false, true}, key::kCtrlEnd},
      {"PgUp", {kPrior}, key::kPgUp},
      {"Ctrl-PgDn", {kNext, 0, false, true}, key::kCtrlPgDn},
      {"Ins", {kInsert}, key::kIns},
      {"Del", {kDelete}, key::kDel},
      {"F1", {kF1}, key::fn(1)},
      {"F10", {kF10}, key::fn(10)},
      {"F12", {kF12}, key::fn(12)},
      {"Alt-C", {'C', U'c', true}, key::kAltC},
      {"Alt-V", {'V', 0, true}, key::kAltV},
      {"Ctrl-W", {'W', 0x17, false, true}, key::kCtrlW},
      {"Ctrl-Y", {'Y', 0x19, false, true}, key::kCtrlY},
      {"a", {'A', U'a'}, key::of('a')},
      {"blank", {' ', U' '}, key::of(' ')},
      {"ő", {kOem3, U'ő'}, key::of("ő"_cp[0])},
      {"Ű", {0xDC, U'Ű', false, false, true}, key::of("Ű"_cp[0])},
      // AltGr is right Alt with left Ctrl: AltGr-V types '@', AltGr-Q '\'.
      {"AltGr-V", {'V', U'@', true, true, false, true}, key::of('@')},
      {"AltGr-Q", {'Q', U'\\', true, true, false, true}, key::of('\\')},
  };
  for (const Case& c : cases) {
    const auto got = translate_console_key(c.press);
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->key, c.want) << c.what << ": " << key::name(got->key);
  }
}

TEST(ConsoleKeys, WhatTypesNothingIsNoKey) {
  const ConsoleKey cases[] = {
      {kShift, 0, false, false, true},  // a modifier alone
      {'A', U'€'},                      // a character code page 852 lacks
      {0xFF, 0x1F},                     // a control character of no key
  };
  for (const ConsoleKey& c : cases) EXPECT_FALSE(translate_console_key(c)) << c.virtual_key;
}

TEST(ConsoleKeys, ClicksCarryTheirCell) {
  struct Case {
    ConsoleMouse mouse;
    std::optional<KeyEvent> want;
  } cases[] = {
      {{1, 0, 12, 31}, KeyEvent{key::kMouseLeft, 12, 31}},
      {{1, 2, 3, 4}, KeyEvent{key::kMouseDouble, 3, 4}},
      {{2, 0, 0, 79}, KeyEvent{key::kMouseRight, 0, 79}},
      {{0, 0, 5, 5}, std::nullopt},  // a button let go
      {{0, 1, 5, 5}, std::nullopt},  // the mouse moved
      {{0, 4, 5, 5}, std::nullopt},  // the wheel turned
  };
  for (const Case& c : cases) EXPECT_EQ(translate_console_mouse(c.mouse), c.want);
}

}  // namespace
}  // namespace dz::term
