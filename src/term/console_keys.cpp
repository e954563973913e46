/*
 * Turns Windows console input records into the program's key events, so that the same decisions
 * hold on every system. translate_console_key tries three things in turn: the editing and function
 * keys by virtual-key code, then Alt or Ctrl with a letter as a command, then the typed character
 * as its code page 852 byte. translate_console_mouse keeps only a left press, a left double click
 * and a right press. Both return nullopt for a record the program should not see, and the caller
 * drops it.
 */
#include "term/console_keys.h"

#include "core/cp852.h"

namespace dz::term {
namespace {

// Virtual-key codes of the Windows headers.
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr int kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr int kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr int kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF12 = 0x7B;
constexpr std::uint32_t kLeftButton = 0x1, kRightButton = 0x2;
constexpr std::uint32_t kDoubleClick = 0x2;

// Ctrl picks a Ctrl variant only for the six moving and paging keys, and Shift matters only for
// Tab. Any other code gives nullopt, so the caller goes on to letters and characters.
std::optional<Key> editing_key(int vk, bool ctrl, bool shift) {
  switch (vk) {
    case kVkReturn:
      return key::kEnter;
    case kVkEscape:
      return key::kEsc;
    case kVkBack:
      return key::kBackspace;
    case kVkTab:
      return shift ? key::kShiftTab : key::kTab;
    case kVkUp:
      return key::kUp;
    case kVkDown:
      return key::kDown;
    case kVkLeft:
      return ctrl ? key::kCtrlLeft : key::kLeft;
    case kVkRight:
      return ctrl ? key::kCtrlRight : key::kRight;
    case kVkHome:
      return ctrl ? key::kCtrlHome : key::kHome;
    case kVkEnd:
      return ctrl ? key::kCtrlEnd : key::kEnd;
    case kVkPrior:
      return ctrl ? key::kCtrlPgUp : key::kPgUp;
    case kVkNext:
      return ctrl ? key::kCtrlPgDn : key::kPgDn;
    case kVkInsert:
      return key::kIns;
    case kVkDelete:
      return key::kDel;
    default:
      break;
  }
  // F1..F12 have consecutive codes, so 0x74 gives fn(0x74 - 0x70 + 1) = fn(5).
  if (vk >= kVkF1 && vk <= kVkF12) return key::fn(vk - kVkF1 + 1);
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> translate_console_key(const ConsoleKey& k) {
  // Ctrl is passed as false under AltGr, which reports Ctrl held. So AltGr with Left is a plain
  // Left, not Ctrl-Left.
  if (auto special = editing_key(k.virtual_key, k.ctrl && !k.alt_gr, k.shift))
    return KeyEvent{*special};
  // The virtual-key code of a letter is its upper-case ASCII code whatever is typed; key::alt and
  // key::ctrl fold the case themselves.
  const bool letter = k.virtual_key >= 'A' && k.virtual_key <= 'Z';
  // AltGr types characters; Alt and Ctrl with a letter are commands.
  if (!k.alt_gr && letter && k.alt) return KeyEvent{key::alt(static_cast<char>(k.virtual_key))};
  if (!k.alt_gr && letter && k.ctrl) return KeyEvent{key::ctrl(static_cast<char>(k.virtual_key))};
  // Codes below 32 also cover Enter, Tab and Backspace, but those were already taken by
  // editing_key above.
  if (k.ch < 32) return std::nullopt;  // a modifier alone, or a key that types nothing
  const int b = cp852_detail::byte_of(k.ch);
  if (b < 32) return std::nullopt;  // a character code page 852 cannot hold
  return KeyEvent{static_cast<Key>(b)};
}

std::optional<KeyEvent> translate_console_mouse(const ConsoleMouse& m) {
  Key k = key::kNone;
  // The flags must be exactly 0 or the double-click value, so movement and wheel records are
  // dropped even with a button held. A release (no button held) gives nothing, and left wins when
  // both buttons are held.
  if (m.flags == kDoubleClick && (m.buttons & kLeftButton))
    k = key::kMouseDouble;
  else if (m.flags == 0 && (m.buttons & kLeftButton))
    k = key::kMouseLeft;
  else if (m.flags == 0 && (m.buttons & kRightButton))
    k = key::kMouseRight;
  if (k == key::kNone) return std::nullopt;
  return KeyEvent{k, m.row, m.col};
}

}  // namespace dz::term
