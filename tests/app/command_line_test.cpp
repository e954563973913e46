// The program started wrongly says how it is started, before it takes the
// terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "session/paths.h"
#include "setup/setup.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace dz::app {
namespace {

namespace fs = std::filesystem;

// Each case runs the built program in a given directory with the root variable unset. It expects
// exit status 2, the given text on standard error and nothing on standard output.
TEST(CommandLine, StartedWronglyTheProgramSaysHowToStartIt) {
  ::unsetenv(session::kRootVariable);
  // The variable names the directory of the built binary; without it the program cannot be found.
  const char* bin = std::getenv("DUREZEZI_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string program = (fs::path(bin) / "durezezi").string();
  testing::TempDir tmp;
  setup::Options options;
  options.root = tmp.path() / "root";
  options.year = 2026;
  options.demo_data = false;
  // The installation supplies a year directory for the first two cases; the third runs from the
  // temporary directory itself.
  const setup::Installation inst = setup::create_installation(options);

  const struct {
    const char* what;
    std::vector<std::string> args;
    fs::path where;
    const char* says;
  } cases[] = {
      {"no parameters", {}, inst.year, "usage: durezezi WHERE YEAR"},
      {"--help", {"--help"}, inst.year, "00101 is company 001 at workstation 01"},
      {"outside a year directory", {"00101", "2026"}, tmp.path(), "is not a year directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // argv[0] is the program path, followed by the case's arguments.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testing::ProgramResult r = testing::run_program(argv, c.where);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace dz::app
