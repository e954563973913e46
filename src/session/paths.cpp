#include "session/paths.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::session {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const auto sep = path.find_first_of("/\\");
    const std::string part(path.substr(0, sep));
    if (part == "..") throw std::invalid_argument("\"..\" in a path");
    if (!part.empty() && part != ".") parts.push_back(part);
    if (sep == std::string_view::npos) break;
    path.remove_prefix(sep + 1);
  }
  return parts;
}

fs::path absolute_directory(const fs::path& dir) {
  fs::path abs = fs::absolute(dir).lexically_normal();
  if (!abs.has_filename() && abs.has_parent_path() && abs != abs.root_path())
    abs = abs.parent_path();
  return abs;
}

}  // namespace

void Paths::set_company(std::string_view konyvtar) {
  company = find_path(program, cp852_to_utf8(trim(konyvtar)));
}

std::optional<fs::path> find_root(const fs::path& year_dir) {
  if (const char* env = std::getenv(kRootVariable); env != nullptr && *env != '\0')
    return absolute_directory(env);
  const fs::path year = absolute_directory(year_dir);
  const fs::path company = year.parent_path();
  const fs::path program = company.parent_path();
  // Each step up must be a real one: the parent of "/" is "/" again.
  if (company == year || program == company || program == program.root_path()) return std::nullopt;
  if (file_name_lower(path_utf8(program.filename())) != file_name_lower(kProgramDirName))
    return std::nullopt;
  return program.parent_path();
}

std::optional<Paths> session_paths(const fs::path& year_dir) {
  const std::optional<fs::path> root = find_root(year_dir);
  if (!root) return std::nullopt;
  Paths paths;
  paths.root = *root;
  // The catalogue spells the program directory as the texts do; an existing
  // one of another case is taken as it is.
  paths.program = find_file_name(*root, kProgramDirName).value_or(*root / kProgramDirName);
  paths.year = absolute_directory(year_dir);
  paths.launcher = *root;
  return paths;
}

fs::path find_path(const fs::path& base, std::string_view relative) {
  fs::path path = base;
  bool found = true;  // once a component is missing, nothing below it exists
  for (const std::string& part : components(relative)) {
    if (found) {
      if (auto entry = find_file_name(path, part)) {
        path = *entry;
        continue;
      }
      found = false;
    }
    path /= utf8_path(file_name_lower(part));
  }
  return path;
}

fs::path map_path(const Paths& paths, std::string_view dos_path) {
  std::string text = cp852_to_utf8(dos_path);
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')
    text.erase(0, 2);
  fs::path base = paths.year;
  if (!text.empty() && (text[0] == '\\' || text[0] == '/')) {
    base = paths.root;
    const std::vector<std::string> parts = components(text);
    if (!parts.empty() && file_name_lower(parts.front()) == "velorin")
      text.erase(0, text.find(parts.front()) + parts.front().size());
  }
  const fs::path mapped = find_path(base, text);
  std::error_code ec;
  const std::string ext = file_name_lower(path_utf8(mapped.extension()));
  if ((ext == ".exe" || ext == ".com") && !fs::exists(mapped, ec)) {
    const fs::path bare = find_path(mapped.parent_path(), path_utf8(mapped.stem()));
    if (fs::exists(bare, ec)) return bare;
  }
  return mapped;
}

}  // namespace dz::session
