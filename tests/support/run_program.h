// Runs a program the way a user would, without a shell, and keeps what it
// wrote to standard output and error apart, so a test can compare either with
// the bytes it expects. The tests do not use the program's own runner, so
// that a fault there cannot hide one in the program under test.
//
//   ProgramResult run_program(argv, cwd, env = {});
//
// runs argv[0] (a bare name is looked up in PATH) in `cwd`, with the
// variables of `env` added or replaced. The outputs pass through two files
// in `cwd`, removed afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dz::testing {

// Variables added to (or replacing in) the program's environment.
using Env = std::vector<std::pair<std::string, std::string>>;

struct ProgramResult {
  int status = -1;  // the exit status; -1 when the program did not end by itself
  std::string out;
  std::string err;
};

}  // namespace dz::testing

#ifdef _WIN32
#include "support/run_program_win32.h"
#else
#include "support/run_program_posix.h"
#endif
