#include "online/stored_document.h"

#include "core/file_names.h"
#include "core/new_file.h"
#include "core/text.h"
#include "core/utf8_path.h"

namespace dz::online {

namespace fs = std::filesystem;

fs::path XMLKNYV(const session::Paths& paths) {
  return session::find_path(paths.year, "OSAXML");
}

std::string TAROLXML(std::string_view SZAMSZAM) {
  return "OSAXML\\sz" + std::string(SZAMSZAM) + ".xml";
}

fs::path stored_document_file(const fs::path& folder, std::string_view SZAMSZAM) {
  return resolve_file_name(folder / ("sz" + cp852_to_utf8(SZAMSZAM) + ".xml"));
}

fs::path store_document(const fs::path& folder, std::string_view SZAMSZAM,
                        std::string_view document) {
  fs::create_directories(folder);
  const fs::path target = stored_document_file(folder, SZAMSZAM);
  const fs::path beside =
      write_new_file(folder, "." + path_utf8(target.filename()) + "-", ".tmp", document);
  try {
    fs::rename(beside, target);
  } catch (const fs::filesystem_error&) {
    std::error_code ec;
    fs::remove(beside, ec);
    throw;
  }
  return target;
}

}  // namespace dz::online
