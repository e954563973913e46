// The workstations of an existing installation: a record of `param` each
// (user, printer, screen size) and a column `U` + code in the program table
// holding its right code.
//
// Every value is checked before anything is written, the tables are opened
// exclusively, and every lock a write needs (the record, the append, or the
// whole table for a new column) is taken first, within the program's five
// seconds, as a program that ignores open modes may still hold one: a
// refusal, a running workstation or another program's lock leaves the root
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

// The technical user of a workstation for the online invoice service: the
// login and both keys as the service gave them, the password as typed
// (UTF-8).
struct TechnicalUser {
  std::string login, password, signing_key, exchange_key;
};

// Stores the technical user of a workstation: the login in its record of
// `param`, the password's SHA-512 hash and the two keys in the
// workstation's file that only its owner may read (online/technical_user.h),
// and every secret the record held before blanked. Throws SetupError (a
// value too long, an unknown workstation, a table in use, a file that
// cannot be written) with `param` unchanged.
void set_technical_user(const std::filesystem::path& root, std::string_view code,
                        const TechnicalUser& user);

// Moves the secrets every workstation record of `param` still holds (a plain
// password as its hash) into the workstations' files and blanks them in
// `param`; the codes of the workstations moved. Throws SetupError with
// `param` unchanged.
std::vector<std::string> move_technical_users(const std::filesystem::path& root);

// Puts the hash of the access code (8 characters, code page 852) into the
// settings file, keeping every other line of it. Throws SetupError.
void set_access_code(const std::filesystem::path& root, std::string_view code);

}  // namespace dz::setup
