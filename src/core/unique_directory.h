// A new directory of a name nobody else uses, for scratch work: made in one
// step, so it is never one that existed before.
#pragma once

#include <filesystem>
#include <string_view>

namespace dz {

// Makes `parent`/`prefix`-XXXXXX (six random letters and digits) and returns
// it. Throws std::filesystem::filesystem_error when none can be made.
std::filesystem::path make_unique_directory(const std::filesystem::path& parent,
                                            std::string_view prefix);

}  // namespace dz
