// The Windows build's programs under Wine, for the tests that drive them
// from this machine (scripts/test-windows.sh sets the variables).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace dz::testing {

// The command that starts `program` (an .exe of DUREZEZI_WINDOWS_BIN) under
// Wine, quietly, in the Wine prefix of the environment; nullopt when there
// is no Windows build or no Wine to run it.
inline std::optional<std::string> wine_command(const std::string& program) {
  const char* bin = std::getenv("DUREZEZI_WINDOWS_BIN");
  const char* prefix = std::getenv("WINEPREFIX");
  if (bin == nullptr || *bin == '\0' || prefix == nullptr || *prefix == '\0') return std::nullopt;
  const std::filesystem::path exe = std::filesystem::path(bin) / (program + ".exe");
  // Debian's wine64 keeps its loader in Wine's library folder.
  std::filesystem::path wine = "/usr/lib/wine/wine64";
  if (!std::filesystem::exists(exe) || !std::filesystem::exists(wine)) return std::nullopt;
  return "env WINEDEBUG=-all '" + wine.string() + "' '" + exe.string() + "'";
}

}  // namespace dz::testing
