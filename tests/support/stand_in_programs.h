// Stand-ins for the outside programs (print tool, viewer): small programs
// (shell scripts; on Windows one program copied) that write down how they
// were started (working directory, print command,
// each argument) and then succeed or fail as the test wants. In PDF mode the print tool stand-in
// turns the list file of the base name into base.pdf by copying it, so a test can see which bytes
// the tool found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dz::testing {

namespace fs = std::filesystem;

struct StandInBehaviour {
  int exit_code = 0;
  std::string message;     // written to standard error
  bool writes_pdf = true;  // in PDF mode (/PDF among the arguments)
  // Sheets told done on standard error when asked for, as the print tool
  // tells them ("page 0 of 2", "page 1 of 2", ...).
  int pages = 0;
};

}  // namespace dz::testing

#ifdef _WIN32
#include "support/stand_in_win32.h"
#else
#include "support/stand_in_posix.h"
#endif

namespace dz::testing {

class StandIn {
 public:
  StandIn(const fs::path& dir, const std::string& name, const StandInBehaviour& how = {})
      : program_(dir / stand_in_file_name(name)), log_(dir / (name + ".log")) {
    make_stand_in(program_, log_, how);
  }

  const fs::path& program() const { return program_; }

  // Each start: its log lines ("cwd=...", "lp=...", "arg=..."), in order.
  std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> calls(1);
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      if (line == "--")
        calls.emplace_back();
      else
        calls.back().push_back(line);
    }
    calls.pop_back();
    return calls;
  }
  // The arguments of each start.
  std::vector<std::vector<std::string>> arguments() const {
    std::vector<std::vector<std::string>> all;
    for (const auto& call : calls()) {
      std::vector<std::string> args;
      for (const std::string& line : call)
        if (line.rfind("arg=", 0) == 0) args.push_back(line.substr(4));
      all.push_back(args);
    }
    return all;
  }

 private:
  fs::path program_;
  fs::path log_;
};

}  // namespace dz::testing
