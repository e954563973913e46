// Secrets typed at the console: a password or a key read from standard
// input must not stay on the screen for the next person at the desk.
#pragma once

#include <optional>
#include <string>

namespace dz {

// True when standard input is a console someone types at, false when it is
// a file or a pipe.
bool standard_input_is_console();

// The next line of standard input without its line end (CR LF included);
// typed at a console, its characters are not shown. Nullopt at the end of
// the input.
std::optional<std::string> read_unechoed_line();

}  // namespace dz
