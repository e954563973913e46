// The back end of the system's own terminal: ncursesw on POSIX systems
// (ncurses_backend.h), the Win32 console on Windows
// (win32_console_backend.h).
#pragma once

#include <memory>

#include "term/backend.h"

namespace dz::term {

// Throws std::runtime_error when the terminal cannot be used for the screen.
std::unique_ptr<Backend> make_system_backend();

}  // namespace dz::term
