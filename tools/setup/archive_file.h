// Opening an archive's file by its path, whatever characters the name
// holds: the narrow names of libarchive and zlib read a Windows name in the
// ANSI code page, so Windows takes their wide-name calls
// (archive_file_posix.cpp, archive_file_win32.cpp).
#pragma once

#include <archive.h>
#include <zlib.h>

#include <filesystem>

namespace dz::setup {

// libarchive's status of the open.
int open_archive_for_reading(archive* a, const std::filesystem::path& file);
int open_archive_for_writing(archive* a, const std::filesystem::path& file);

// The compressed stream itself; nullptr when it cannot be opened.
gzFile open_gzip_for_reading(const std::filesystem::path& file);

}  // namespace dz::setup
