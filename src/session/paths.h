// The directories of an installation and the mapping of the DOS-style paths
// the program names ("\VELORIN\OSA\osa3", "\velorin\irszam.dbf",
// "\viewer\viewer") onto them.
//
// The root (`\velorin`, GYOKER) holds DIVAVO (the program directory), which
// holds one directory per company, which holds one per business year. The
// program is started in a year directory, so the root is three levels up;
// the environment variable DUREZEZI_ROOT names it instead when set.
//
// Every name is looked up ignoring case, one component at a time, so data
// brought from other systems (BFOCEG.DBF, Divavo) is found; a name that
// does not exist yet comes out lower case, the name new files get (the
// rule of dz::resolve_file_name, applied to each component).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "data/catalogue.h"

namespace dz::session {

inline constexpr const char* kRootVariable = "DUREZEZI_ROOT";
inline constexpr std::string_view kProgramDirName = "DIVAVO";

struct Paths {
  std::filesystem::path root;      // GYOKER
  std::filesystem::path program;   // root/DIVAVO: BFOCEG, the osalog template
  std::filesystem::path company;   // program/CKONYVTAR; empty until set_company()
  std::filesystem::path year;      // the year directory the session works in
  std::filesystem::path launcher;  // PGYOKER, where munka.bat goes: the root

  // Sets `company` from the company record's KONYVTAR (code page 852,
  // trimmed here), looked up as find_path() does, so it never leads out of
  // the program directory. Throws std::invalid_argument for a ".." in it.
  void set_company(std::string_view konyvtar);

  data::Directories directories() const { return {root, year}; }
};

// The root for a session started in `year_dir`: DUREZEZI_ROOT when it is set
// and not empty (relative to the working directory), otherwise the directory
// three levels above `year_dir` when the level two above is named DIVAVO
// (any case). nullopt when neither applies.
std::optional<std::filesystem::path> find_root(const std::filesystem::path& year_dir);

// Paths of a session started in `year_dir` (made absolute), the company not
// yet set; nullopt when find_root() finds no root.
std::optional<Paths> session_paths(const std::filesystem::path& year_dir);

// `relative` (components separated by "\" or "/") under `base`, each
// component looked up ignoring case. Empty and "." components are skipped;
// ".." throws std::invalid_argument.
std::filesystem::path find_path(const std::filesystem::path& base, std::string_view relative);

// A path as the program writes it, on this installation:
//   - a drive letter ("C:") is dropped;
//   - "\velorin\..." (any case) is under the root; any other absolute path
//     ("\viewer\viewer") is under the root too, since the installation keeps
//     everything in its root;
//   - a relative path is under the year directory (the working directory);
//   - a last component ending in ".exe" or ".com" that does not exist is
//     looked for without that extension (the programs here have none).
// `dos_path` is code page 852; the result is a file-system path.
std::filesystem::path map_path(const Paths& paths, std::string_view dos_path);

}  // namespace dz::session
