// The real program started in its year directory inside a tmux server of a
// test's own, on a 80 x 25 terminal, as a user starts it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "setup/setup.h"
#include "support/program_dir.h"
#include "support/tmux.h"

namespace dz::testing {

// Starts the program on the installation's company and year in the session
// "dz"; a script in `dir` keeps the pane open after the program ends.
inline void start_program(Tmux& t, const std::filesystem::path& dir,
                          const setup::Installation& inst) {
  const std::filesystem::path script = dir / "run.sh";
  std::ofstream(script) << "cd '" << inst.year.string() << "' || exit 1\n"
                        << "env -u DUREZEZI_ROOT TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '"
                        << (program_dir() / "durezezi").string() << "' " << inst.where << " "
                        << inst.year_text << "\nsleep 60\n";
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script.string() + "'\"");
}

}  // namespace dz::testing
