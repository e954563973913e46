// A file of a name nobody else uses, for work that must not meet another
// workstation's: the outside validator's copy of a document, a stored
// document written beside its place before it is renamed there.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace dz {

// Creates a new file in `dir` named `prefix`, six random characters and
// `suffix`, holding `bytes` (flushed to disk), and returns its path. Throws
// std::system_error, leaving no file behind.
std::filesystem::path write_new_file(const std::filesystem::path& dir, std::string_view prefix,
                                     std::string_view suffix, std::string_view bytes);

// Such a file is private to its user; this gives it the permissions of any
// new file (the user's file creation mask), for a file handed over to
// others. On Windows a new file already has its folder's permissions.
void give_ordinary_permissions(const std::filesystem::path& file, std::error_code& ec);

}  // namespace dz
