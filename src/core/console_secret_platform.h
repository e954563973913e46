// What console_secret.cpp asks of the system: one file per system,
// console_secret_posix.cpp (termios) and console_secret_win32.cpp (the
// console's input mode).
#pragma once

#include <functional>

namespace dz::platform {

bool standard_input_is_console();

// Runs `read` with the echo of standard input's console off, and turns it
// back on afterwards, also when `read` throws; just runs it when standard
// input is no console.
void with_echo_off(const std::function<void()>& read);

}  // namespace dz::platform
