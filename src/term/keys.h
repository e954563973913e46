// Key codes as the program sees them.
//
// A character key is its code page 852 byte (1..255, the printable ones
// 32..255); every other key has a code above 255, so a key code and a byte of
// text never collide. Mouse clicks travel through the keyboard too, with the
// cell they hit.
#pragma once

#include <string>

namespace dz::term {

using Key = int;

namespace key {

inline constexpr Key kNone = 0;  // no key: a timeout

inline constexpr Key kEnter = 0x100;
inline constexpr Key kEsc = 0x101;
inline constexpr Key kBackspace = 0x102;
inline constexpr Key kTab = 0x103;
inline constexpr Key kShiftTab = 0x104;
inline constexpr Key kUp = 0x105;
inline constexpr Key kDown = 0x106;
inline constexpr Key kLeft = 0x107;
inline constexpr Key kRight = 0x108;
inline constexpr Key kHome = 0x109;
inline constexpr Key kEnd = 0x10A;
inline constexpr Key kPgUp = 0x10B;
inline constexpr Key kPgDn = 0x10C;
inline constexpr Key kIns = 0x10D;
inline constexpr Key kDel = 0x10E;
inline constexpr Key kCtrlLeft = 0x110;
inline constexpr Key kCtrlRight = 0x111;
inline constexpr Key kCtrlHome = 0x112;
inline constexpr Key kCtrlEnd = 0x113;
inline constexpr Key kCtrlPgUp = 0x114;
inline constexpr Key kCtrlPgDn = 0x115;

// F1..F12: fn(1) .. fn(12).
inline constexpr Key kF1 = 0x120;
constexpr Key fn(int n) {
  return kF1 + n - 1;
}
inline constexpr Key kF12 = fn(12);

// Ctrl + letter: ctrl('T') .. (Enter, Tab and Backspace come as their own codes).
constexpr Key ctrl(char letter) {
  return 0x140 + ((letter | 0x20) - 'a');
}
inline constexpr Key kCtrlT = ctrl('T');  // delete word right
inline constexpr Key kCtrlU = ctrl('U');  // undo the field
inline constexpr Key kCtrlW = ctrl('W');  // end the form keeping the edits
inline constexpr Key kCtrlY = ctrl('Y');  // delete to the end of the field

// Alt + letter: alt('C') ..
constexpr Key alt(char letter) {
  return 0x160 + ((letter | 0x20) - 'a');
}
inline constexpr Key kAltC = alt('C');  // clipboard copy
inline constexpr Key kAltV = alt('V');  // clipboard paste

// Mouse: the event carries the cell.
inline constexpr Key kMouseLeft = 0x180;
inline constexpr Key kMouseDouble = 0x181;
inline constexpr Key kMouseRight = 0x182;

// The key of a code page 852 byte.
constexpr Key of(char byte) {
  return static_cast<unsigned char>(byte);
}
// True for a key that types a character (blank included).
constexpr bool is_char(Key k) {
  return k >= 32 && k <= 255 && k != 127;
}
constexpr char to_char(Key k) {
  return static_cast<char>(k);
}
constexpr bool is_mouse(Key k) {
  return k >= kMouseLeft && k <= kMouseRight;
}

// A readable name ("Enter", "F1", "Alt-C", "'é'" in UTF-8), for logs and tests.
std::string name(Key k);

}  // namespace key

// One entry of the keyboard: a key, and for a mouse click the cell it hit.
struct KeyEvent {
  Key key = key::kNone;
  int row = -1;
  int col = -1;
  bool operator==(const KeyEvent&) const = default;
  explicit operator bool() const { return key != key::kNone; }
};

}  // namespace dz::term
