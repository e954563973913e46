// A C stream on a file named by a path, whatever characters the name holds:
// the narrow fopen reads a Windows name in the ANSI code page.
#pragma once

#include <cstdio>
#include <filesystem>

namespace dz {

// std::fopen's modes and results (nullptr with errno set on failure).
std::FILE* open_c_file(const std::filesystem::path& file, const char* mode);

}  // namespace dz
