// A scrolling pick list inside a rectangle (ACHOICE): enabled entries can be
// chosen, disabled ones are shown in the unselected colour and skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/console.h"

namespace dz::ui {

struct PickEntry {
  std::string text;  // code page 852; cut or blank-padded to the list's width
  bool enabled = true;
};

struct PickListOptions {
  // The rectangle the entries scroll in (a frame, when wanted, is the
  // caller's, drawn around it).
  int top = 0, left = 0, bottom = 0, right = 0;
  // The entry highlighted first (1-based); a disabled or missing one moves
  // the highlight to the nearest enabled entry.
  int start = 1;
  // Colours: standard for entries, enhanced for the highlight, unselected for
  // disabled entries. Empty means the current colours.
  std::string colors;
  // Mouse clicks choose an entry (a click on the highlighted one, or a
  // double click) and move the highlight.
  bool mouse = true;
  std::string variable;  // for the key actions, like the menu's
};

// Up/Down, PgUp/PgDn by a page, Home/End and Ctrl-PgUp/Ctrl-PgDn to the
// first/last enabled entry, a typed character to the next enabled entry
// beginning with it, Enter (or a mouse choice) returns the entry's number
// (1-based), Esc 0. No enabled entry at all: shows the list and returns 0 on
// the first Enter or Esc.
int pick_list(term::Console& console, const std::vector<PickEntry>& entries,
              const PickListOptions& options);

}  // namespace dz::ui
