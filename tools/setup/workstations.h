// The workstations of an existing installation: a record of `param` each
// (user, printer, screen size) and a column `U` + code in the program table
// holding its right code.
//
// Every value is checked before anything is written, and the tables are
// opened exclusively, so a refusal or a running workstation leaves the root
// exactly as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dz::setup {

struct Workstation {
  std::string code;           // "01"
  std::string user;           // AZON, code page 852
  std::string right_code;     // one digit; empty when the program table has no column for it
  std::string printer;        // NYPORT: "1" to "3" (printer ports), "W", "D" or "L"
  bool large_screen = false;  // KEPMER "N"
};

// What an addition or a change sets; what is not given stays as it is (for
// a new workstation: right code 2, printer W, the normal screen).
struct WorkstationValues {
  std::optional<std::string> user;  // code page 852
  std::optional<std::string> right_code;
  std::optional<std::string> printer;
  std::optional<bool> large_screen;
};

// In the order of `param`. Throws SetupError.
std::vector<Workstation> list_workstations(const std::filesystem::path& root);

// Throws SetupError (a bad value, a code taken or unknown, a table in use or
// missing) with the root untouched.
void add_workstation(const std::filesystem::path& root, std::string_view code,
                     const WorkstationValues& values);
void change_workstation(const std::filesystem::path& root, std::string_view code,
                        const WorkstationValues& values);

// Puts the hash of the access code (8 characters, code page 852) into the
// settings file, keeping every other line of it. Throws SetupError.
void set_access_code(const std::filesystem::path& root, std::string_view code);

}  // namespace dz::setup
