// File names looked up ignoring case, so data copied from other systems
// (BFOCEG.DBF, Divavo) is found; a name that does not exist yet comes out in
// lower case, the name new files get.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

// Lower case of a UTF-8 file name, accented letters included when code page
// 852 has them (names come from tables in that code page); a name outside
// that code page is lowered letter by letter in ASCII.
std::string file_name_lower(std::string_view utf8);

// The entry of `dir` (the current directory when empty) named `name`
// whatever its case: the exact name first, so of two names differing only in
// case the one asked for wins. nullopt when there is none.
std::optional<std::filesystem::path> find_file_name(const std::filesystem::path& dir,
                                                    std::string_view name);

// `file` with the name its directory has for it (BFOCEG.DBF is found for
// bfoceg.dbf); when nothing matches, the path with a lower-case file name.
std::filesystem::path resolve_file_name(const std::filesystem::path& file);

}  // namespace dz
