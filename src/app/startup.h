// The start-up: from the two command-line parameters to a session ready for
// the main menu, in the fixed order of its steps.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/modules.h"
#include "session/session.h"
#include "term/console.h"

namespace dz::app {

using session::Session;

struct StartOptions {
  // The directory the program was started in: the company's year directory.
  std::filesystem::path working_dir = std::filesystem::current_path();
  // The computer's date and time of day; tests fix them.
  std::function<Date()> today = [] { return Date::today(); };
  std::function<std::string()> time_of_day;  // "hh:mm:ss"; empty: the clock
  // Where the error report goes besides hiba.prn (UTF-8 text); empty: the
  // standard error stream.
  std::function<void(const std::string&)> error_output;
  // How the program ends after the user quit on an error, or empty to let
  // ProgramEnd travel up to the caller. The program ends the process here at
  // once, so that nothing more reaches the tables.
  std::function<void(int exit_code)> terminate;
};

enum class StartResult {
  kReady,    // the session is open, the register selected: run the main menu
  kEnded,    // the start-up ended the program (its message, if any, was shown)
  kRefused,  // the year is open elsewhere: ended with its message, nothing written to it
};

// The program's exit status after a start that found its year open elsewhere.
inline constexpr int kYearInUseExit = 3;

// Writes the launcher's file munka.bat in `dir`: " menu DIVAVO" and the
// workstation code, without a line end.
void write_launcher_file(const std::filesystem::path& dir, std::string_view workstation);

// Runs steps 1 to 24 on `session` with the parameters `args` (WHERE, ATEV;
// the program name not included), with the steps the registry's modules
// added at their places.
StartResult start_up(Session& session, const std::vector<std::string>& args,
                     const StartOptions& options = {});

// The whole run on `console`: installs the error handler, registers
// `modules`, runs the start-up and then the main menu. Returns the
// program's exit code: 0, kYearInUseExit, or the error handler's.
int run_program(term::Console& console, const std::vector<std::string>& args,
                const StartOptions& options = {},
                const std::vector<session::ModuleRegistration>& modules = program_modules());

}  // namespace dz::app
