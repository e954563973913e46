// The command lines of save and restore:
//
//   durezezi-setup save ROOT COMPANY YEAR [FILE]
//   durezezi-setup restore ROOT COMPANY YEAR FILE [--reason TEXT] [--user CODE]
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace dz::setup {

// The usage lines for the program's help.
extern const char* const kArchiveHelp;

// The exit status of a save or restore command; nullopt when the arguments
// name neither.
std::optional<int> run_archive_command(const std::vector<std::string_view>& args);

}  // namespace dz::setup
