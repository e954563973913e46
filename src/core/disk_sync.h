// Making what was written survive a power cut: a restored year replaces the
// old one only once each of its files is on the disk.
#pragma once

#include <filesystem>

namespace dz {

// Writes what the system still holds of `file` to the disk; false when it
// cannot be opened or written.
bool sync_file_to_disk(const std::filesystem::path& file);

// Likewise the entries of `dir` (the names created and renamed in it), where
// the system keeps them apart from the files; best effort.
void sync_directory_to_disk(const std::filesystem::path& dir);

// Puts each of two directories in the other's place in one step, so that
// no moment has neither in place; false where the system cannot (the
// caller then renames one after the other).
bool exchange_directories(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace dz
