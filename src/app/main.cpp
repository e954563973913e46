// durezezi WHERE ATEV: the program, started in the company's year directory.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "session/paths.h"
#include "term/console.h"
#include "term/ncurses_backend.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Without parameters the program ends at once, before it takes the
  // terminal; the launcher's file is written all the same.
  if (args.empty()) {
    if (auto paths = dz::session::session_paths(std::filesystem::current_path()))
      dz::app::write_launcher_file(paths->launcher, {});
    return 0;
  }

  std::unique_ptr<dz::term::NcursesBackend> backend;
  try {
    backend = std::make_unique<dz::term::NcursesBackend>();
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
