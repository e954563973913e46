// The keys of a Windows console's input records, as the program sees them.
//
// Kept apart from the console calls (win32_console_backend.cpp) so that the
// translation, which decides what every key press means, is tested on every
// system. The numbers are those of the Windows headers.
#pragma once

#include <cstdint>
#include <optional>

#include "term/keys.h"

namespace dz::term {

// One key-down record: its virtual-key code, the character it typed (0 for
// none) and the modifiers held.
struct ConsoleKey {
  int virtual_key = 0;
  char32_t ch = 0;
  bool alt = false;   // left or right Alt
  bool ctrl = false;  // left or right Ctrl
  bool shift = false;
  // Right Alt and left Ctrl together: AltGr on most European layouts,
  // which types characters (AltGr-V is '@' on a Hungarian keyboard).
  bool alt_gr = false;
};

std::optional<KeyEvent> translate_console_key(const ConsoleKey& key);

// One mouse record: the buttons held (1 left, 2 right, as the record's
// button state), its event flags (0 a press, 2 a double click, others
// movement and wheel) and the cell.
struct ConsoleMouse {
  std::uint32_t buttons = 0;
  std::uint32_t flags = 0;
  int row = 0;
  int col = 0;
};

std::optional<KeyEvent> translate_console_mouse(const ConsoleMouse& mouse);

}  // namespace dz::term
