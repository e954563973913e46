// How a list reaches a printer when no print command is set, one file per
// system (spooler_posix.cpp, spooler_win32.cpp): on Linux a PDF of it goes
// to "lp"; on Windows the list itself goes to the printer through the
// spooler, whose printers read the list's own control codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dz::kpw::platform {

// The command a PDF of the list is printed with when none is set; nullopt
// where lists go to the spooler instead.
std::optional<std::string> default_print_command();

// Sends `bytes` unchanged, as the document `name`, to the printer that
// DUREZEZI_PRINTER names, else to the default printer. Throws
// std::runtime_error saying why it could not.
void spool_raw(const std::string& name, std::string_view bytes);

}  // namespace dz::kpw::platform
