// durezezi WHERE ATEV: the program, started in the company's year directory.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/command_line.h"
#include "core/utf8_path.h"
#include "session/paths.h"
#include "term/console.h"
#include "term/system_backend.h"

namespace {

constexpr const char* kUsage =
    "usage: durezezi WHERE YEAR\n"
    "  WHERE  the company's record number in three digits and the workstation's\n"
    "         code in two: 00101 is company 001 at workstation 01\n"
    "  YEAR   the business year, e.g. 2026\n"
    "Start it in the year's directory of the installation, ROOT/DIVAVO/<company>/<year>,\n"
    "or anywhere with DUREZEZI_ROOT set to the installation's root.\n"
    "Exit status: 0 after the normal exit, 1 after an error, 2 when started wrongly,\n"
    "3 when the year is open at another workstation (or in another program).\n";

constexpr int kStartedWrongly = 2;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = dz::utf8_arguments(argc, argv);
  const auto paths = dz::session::session_paths(std::filesystem::current_path());
  // Without parameters the program ends at once, before it takes the
  // terminal, saying how it is started; the launcher's file is written all
  // the same.
  if (args.empty() || args.front() == "--help" || args.front() == "-h") {
    if (paths) dz::app::write_launcher_file(paths->launcher, {});
    std::fputs(kUsage, stderr);
    return kStartedWrongly;
  }
  if (!paths) {
    std::fprintf(stderr,
                 "durezezi: %s is not a year directory of an installation "
                 "(ROOT/DIVAVO/<company>/<year>), and DUREZEZI_ROOT is not set\n%s",
                 dz::path_utf8(std::filesystem::current_path()).c_str(), kUsage);
    return kStartedWrongly;
  }

  std::unique_ptr<dz::term::Backend> backend;
  try {
    backend = dz::term::make_system_backend();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "durezezi: %s\n", e.what());
    return 1;
  }
  dz::term::Console console(*backend);

  // The error report goes to the error stream once the terminal is given back.
  std::string report;
  dz::app::StartOptions options;
  options.error_output = [&report](const std::string& text) { report += text; };
  options.terminate = [&](int code) {
    // After Quit on an error nothing more may reach the tables: the process
    // ends here without closing them through their destructors.
    backend.reset();
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(code);
  };
  const int code = dz::app::run_program(console, args, options);
  backend.reset();
  if (!report.empty()) std::fputs(report.c_str(), stderr);
  return code;
}
