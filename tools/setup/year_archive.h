// Saving a business year to one compressed archive and restoring it.
//
// `save` writes every file of the year directory (tables, memo files,
// indexes, list files, the stored XML documents) to a gzip-compressed tar
// archive with a manifest of SHA-256 checksums. `restore` unpacks an archive
// beside the year directory, checks every member against the manifest, and
// only then exchanges the year directory for the restored one in a single
// rename, keeping the replaced one aside until the restore record is
// written to the restore history (DIVAVO/mentes.dbf): a restore that is
// stopped at any point leaves the old year or the restored one, never a
// mixture. Both refuse while a session has the year open.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/setup.h"

namespace dz::setup {

// The year of one company of an installation, as the command line names it.
struct YearPlace {
  std::filesystem::path root;
  std::string company;  // the company directory's name under DIVAVO
  std::string year;     // four digits
};

// Progress lines for the user ("Saved 42 files.").
using Progress = std::function<void(std::string_view)>;

// Writes the archive (default: COMPANY-YEAR-yyyymmdd-hhmmss.tar.gz in the
// working directory) and returns its path. Throws SetupError: no such year,
// a session has it open, the archive exists already or cannot be written
// (nothing is left behind then).
std::filesystem::path save_year(const YearPlace& place, std::optional<std::filesystem::path> file,
                                const Progress& progress = {});

struct RestoreRecord {
  std::string user;    // VUS: a workstation code of the installation, or empty
  std::string reason;  // VISSZOKA, code page 852
};

// Throws SetupError, with the year directory as it was: no such year or
// archive, a damaged archive or one of another year or company, a session
// that has the year open, a user code the installation does not have.
void restore_year(const YearPlace& place, const std::filesystem::path& file,
                  const RestoreRecord& record, const Progress& progress = {});

// The steps of a restore, for tests that stop it half way: called with the
// name of each step just before it is taken ("exchange", "record").
void set_restore_step_hook(std::function<void(std::string_view)> hook);

}  // namespace dz::setup
