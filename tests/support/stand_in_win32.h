// The stand-in of stand_in_programs.h on Windows: the test build's
// stand_in.exe (stand_in_win32.cpp) copied to name.exe, its behaviour
// written beside it in name.how; it logs to name.log itself.
#pragma once

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/program_dir.h"

namespace dz::testing {

inline std::string stand_in_file_name(const std::string& name) {
  return name + ".exe";
}

inline void make_stand_in(const std::filesystem::path& program, const std::filesystem::path&,
                          const StandInBehaviour& how) {
  std::filesystem::copy_file(program_dir() / "stand_in.exe", program,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::path behaviour = program;
  write_bytes(behaviour.replace_extension(".how"),
              std::to_string(how.exit_code) + (how.writes_pdf ? " pdf " : " none ") +
                  std::to_string(how.pages) + "\n" + how.message + "\n");
}

}  // namespace dz::testing
