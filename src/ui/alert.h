// The alert box: a framed message centred on the screen with one button per
// choice (ALERT()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/console.h"

namespace dz::ui {

// `message` may hold several lines separated by ';'. Left/Right (and Tab)
// move between the buttons, Enter or a click chooses, the first letter of a
// button chooses it; Esc gives 0. The screen under the box is restored.
// Returns the chosen button's number (1-based).
int alert(term::Console& console, std::string_view message, const std::vector<std::string>& choices,
          std::string_view colors = "w+/r,w+/b");

}  // namespace dz::ui
