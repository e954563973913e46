#include <string>

#include "core/c_file.h"

namespace dz {

std::FILE* open_c_file(const std::filesystem::path& file, const char* mode) {
  // The modes are ASCII.
  const std::string narrow(mode);
  const std::wstring wide(narrow.begin(), narrow.end());
  return ::_wfopen(file.c_str(), wide.c_str());
}

}  // namespace dz
