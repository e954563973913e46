// The manifest of a year archive: what was saved, when, and the SHA-256
// checksum and size of every file, so that a restore takes nothing it
// cannot prove whole. It is the archive's last member, `manifest.txt`:
//
//   durezezi year archive 1
//   company VELORIN
//   year 2024
//   saved 2024.03.05 14:22:01
//   file <64 hex digits> <size> <name>
//   ...
//
// Names are relative to the year directory, "/" between folders
// (OSAXML/sz00001.xml), and may not lead anywhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"

namespace dz::setup {

inline constexpr std::string_view kManifestName = "manifest.txt";

struct ArchivedFile {
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;  // lower-case hex
  bool operator==(const ArchivedFile&) const = default;
};

struct Manifest {
  std::string company;  // the company directory's name
  std::string year;     // four digits
  Date saved_date;
  std::string saved_time;  // "hh:mm:ss"
  std::vector<ArchivedFile> files;
};

std::string write_manifest(const Manifest& m);
// nullopt for anything that is not a whole manifest or names a file badly.
std::optional<Manifest> read_manifest(std::string_view text);

// Whether `name` may be written under the year directory on every system:
// relative, made of plain components (no "", ".", ".." and no backslash or
// colon), none of them the manifest's name at the top.
bool safe_member_name(std::string_view name);

}  // namespace dz::setup
