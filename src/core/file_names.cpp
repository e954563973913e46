/*
 * Finds a file under any letter case. The platform's exact lookup runs first, then a scan of the
 * directory compares lowered names. A file that does not exist yet gets a lower-case path.
 */
#include "core/file_names.h"

#include <cctype>
#include <system_error>

#include "core/file_names_platform.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz {

namespace fs = std::filesystem;

std::string file_name_lower(std::string_view utf8) {
  try {
    // The round trip through code page 852 lowers accented letters too; a name that cannot be
    // converted throws ConversionError and is lowered in ASCII instead.
    return cp852_to_utf8(lower(utf8_to_cp852(utf8)));
  } catch (const ConversionError&) {
    std::string out(utf8);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
}

std::optional<fs::path> find_file_name(const fs::path& dir, std::string_view name) {
  if (auto exact = entry_named(dir, utf8_path(name))) return exact;
  std::error_code ec;
  const std::string wanted = file_name_lower(name);
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (file_name_lower(path_utf8(it->path().filename())) == wanted)
      return dir / it->path().filename();
  }
  return std::nullopt;
}

fs::path resolve_file_name(const fs::path& file) {
  const fs::path dir = file.parent_path();
  const std::string name = path_utf8(file.filename());
  return find_file_name(dir, name).value_or(dir / utf8_path(file_name_lower(name)));
}

}  // namespace dz
