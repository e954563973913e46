/*
 * Finds a font family's TrueType file by its file name. Folder names and family names are both
 * reduced by key_of before they are compared. Folders are searched in order, the program's own
 * "fonts" folder before the system's, and the first match wins. When the family is not found, the
 * fallback family is searched for the same way.
 */
#include "font_file.h"

#include <cctype>
#include <vector>

#include "core/process.h"
#include "font_folders.h"

namespace dz::kpw {
namespace {

namespace fs = std::filesystem;

// Letters and digits only, in lower case: "Liberation Mono" and
// "LiberationMono-Regular" meet on "liberationmono".
std::string key_of(const std::string& name) {
  std::string key;
  for (unsigned char c : name)
    if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
  return key;
}

std::vector<fs::path> font_folders() {
  std::vector<fs::path> folders;
  if (const fs::path own = own_program_directory(); !own.empty()) folders.push_back(own / "fonts");
  for (fs::path& folder : platform::system_font_folders()) folders.push_back(std::move(folder));
  return folders;
}

fs::path find_in(const fs::path& folder, const std::string& family_key) {
  std::error_code ec;
  // An error, such as a folder that does not exist, ends the walk of that folder with no match,
  // not with an exception.
  for (fs::recursive_directory_iterator
           it(folder, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    // The dot is dropped and the letters lowered, so ".TTF" passes, while ".otf" and ".ttc" files
    // are skipped.
    if (key_of(file.extension().string()) != "ttf") continue;
    const std::string stem = key_of(file.stem().string());
    // "LiberationMono-Regular.ttf" has the key "liberationmonoregular", which is the family key
    // followed by "regular".
    if (stem == family_key || stem == family_key + "regular") return file;
  }
  return {};
}

fs::path find_family(const std::vector<fs::path>& folders, const std::string& family) {
  const std::string key = key_of(family);
  // A name without letters or digits finds nothing, rather than matching a file named Regular.ttf.
  if (key.empty()) return {};
  for (const fs::path& folder : folders)
    if (fs::path file = find_in(folder, key); !file.empty()) return file;
  return {};
}

}  // namespace

fs::path find_font_file(const std::string& family) {
  const std::vector<fs::path> folders = font_folders();
  if (fs::path file = find_family(folders, family); !file.empty()) return file;
  return find_family(folders, kFallbackFamily);
}

}  // namespace dz::kpw
