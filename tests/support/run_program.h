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

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"

namespace dz::testing {

// Variables added to (or replacing in) the program's environment.
using Env = std::vector<std::pair<std::string, std::string>>;

struct ProgramResult {
  int status = -1;  // the exit status; -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// Takes what the program wrote into the two files in its folder, and the
// files away.
inline void take_outputs(ProgramResult& result, const std::filesystem::path& out,
                         const std::filesystem::path& err) {
  result.out = read_bytes(out);
  result.err = read_bytes(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
}

}  // namespace dz::testing

#ifdef _WIN32
#include "support/run_program_win32.h"
#else
#include "support/run_program_posix.h"
#endif
