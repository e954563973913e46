#include "setup/archive_file.h"

namespace dz::setup {

int open_archive_for_reading(archive* a, const std::filesystem::path& file) {
  return archive_read_open_filename_w(a, file.c_str(), 65536);
}

int open_archive_for_writing(archive* a, const std::filesystem::path& file) {
  return archive_write_open_filename_w(a, file.c_str());
}

gzFile open_gzip_for_reading(const std::filesystem::path& file) {
  return gzopen_w(file.c_str(), "rb");
}

}  // namespace dz::setup
