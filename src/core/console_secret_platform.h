// What console_secret.cpp asks of the system: one file per system,
// console_secret_posix.cpp (termios) and console_secret_win32.cpp (the
// console's input mode and its wide reading).
#pragma once

#include <optional>
#include <string>

namespace dz::platform {

bool standard_input_is_console();

// The next line of standard input with its line end, if it had one; with
// `echo` false a console does not show what is typed.
std::optional<std::string> read_line(bool echo);

// The next line as the C++ stream reads it, for input that is no console
// and for a terminal, which hands over its bytes as typed: UTF-8 on POSIX
// systems (console_secret.cpp).
std::optional<std::string> read_stream_line();

}  // namespace dz::platform
