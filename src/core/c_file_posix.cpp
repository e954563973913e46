/*
 * Passes the path's native narrow name straight to std::fopen.
 */
#include "core/c_file.h"

namespace dz {

std::FILE* open_c_file(const std::filesystem::path& file, const char* mode) {
  return std::fopen(file.c_str(), mode);
}

}  // namespace dz
