// The Windows build's programs under Wine, for the tests that drive them
// from this machine (scripts/test-windows.sh sets the variables).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dz::testing {

// The words that start `program` (an .exe of DUREZEZI_WINDOWS_BIN) under
// Wine in the Wine prefix of the environment; nullopt when there is no
// Windows build or no Wine to run it. Debian's wine64 keeps its loader in
// Wine's library folder.
inline std::optional<std::vector<std::string>> wine_argv(const std::string& program) {
  const char* bin = std::getenv("DUREZEZI_WINDOWS_BIN");
  const char* prefix = std::getenv("WINEPREFIX");
  if (bin == nullptr || *bin == '\0' || prefix == nullptr || *prefix == '\0') return std::nullopt;
  const std::filesystem::path exe = std::filesystem::path(bin) / (program + ".exe");
  const std::filesystem::path wine = "/usr/lib/wine/wine64";
  if (!std::filesystem::exists(exe) || !std::filesystem::exists(wine)) return std::nullopt;
  return std::vector<std::string>{wine.string(), exe.string()};
}

// The same as a shell command, quietly (for tmux).
inline std::optional<std::string> wine_command(const std::string& program) {
  const auto argv = wine_argv(program);
  if (!argv) return std::nullopt;
  return "env WINEDEBUG=-all '" + (*argv)[0] + "' '" + (*argv)[1] + "'";
}

// A script, `file`, for a tmux pane: it starts the Windows program
// (`command`, from wine_command) in the year folder `year` at workstation
// `where` of business year `year_text`, writes the program's exit status
// into `exit_file` and keeps the pane open.
inline void write_year_script(const std::filesystem::path& file, const std::string& command,
                              const std::filesystem::path& year, const std::string& where,
                              const std::string& year_text,
                              const std::filesystem::path& exit_file) {
  std::ofstream(file) << "cd '" << year.string() << "' || exit 1\n"
                      << "env -u DUREZEZI_ROOT " << command << " " << where << " " << year_text
                      << "\necho $? > '" << exit_file.string() << "'\nsleep 60\n";
}

// The exit status a year script wrote; empty while the program runs.
inline std::string written_exit_status(const std::filesystem::path& exit_file) {
  std::ifstream in(exit_file);
  std::string code;
  in >> code;
  return code;
}

}  // namespace dz::testing
