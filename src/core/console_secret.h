// Lines typed at the console: a password or a key must not stay on the
// screen for the next person at the desk, and an accented answer must reach
// the program in UTF-8 whatever code page the console types in.
#pragma once

#include <optional>
#include <string>

namespace dz {

// True when standard input is a console someone types at, false when it is
// a file or a pipe.
bool standard_input_is_console();

// The next line of standard input in UTF-8, without its line end (CR LF
// included); nullopt at the end of the input. Typed at a console, the line
// shows as it is typed; the unechoed one does not.
std::optional<std::string> read_input_line();
std::optional<std::string> read_unechoed_line();

}  // namespace dz
