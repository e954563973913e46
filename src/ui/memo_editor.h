// The memo editor (MEMOEDIT): a text of several lines edited in a box, the
// lines wrapped at word boundaries to the box's width.
//
// Ctrl-W ends the editor keeping the text, Esc cancels it. Enter starts a new
// line; Backspace at the start of a line and Del at its end join it with its
// neighbour. Arrows, Home/End (of the screen line), PgUp/PgDn, Ctrl-PgUp /
// Ctrl-PgDn (start and end of the text), Ins, Ctrl-Y (delete the screen
// line) and Ctrl-T (delete the word right) work as in the field editor.
// While a guarded read runs, Esc reaches the editor as Ctrl-W (KIKI), so a
// remark typed inside a form is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "term/console.h"

namespace dz::ui {

struct MemoEditOptions {
  // The box; the text fills its inside.
  int top = 0, left = 0, bottom = 0, right = 0;
  std::string frame;  // frame string (term/screen.h), empty: the single line
  std::string title;  // shown on the top edge, when not empty
  // Parsed over the current colours (standard slot). Empty: the current colours.
  std::string colors;
  bool editable = true;  // false: the text can only be looked at
};

// The edited text (lines separated by CR LF) after Ctrl-W, nullopt after Esc.
// Soft line ends of older editors (byte 0x8D before LF) in `text` are
// dropped, as the wrapping is done again on screen.
std::optional<std::string> memo_edit(term::Console& console, std::string_view text,
                                     const MemoEditOptions& options);

}  // namespace dz::ui
