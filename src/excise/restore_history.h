// The restore history `mentes` of the program directory, which the
// save-and-restore tool appends to: which restores the restore statement
// lists.
#pragma once

#include <string>
#include <string_view>

#include "core/date.h"
#include "excise/period_question.h"

namespace dz::excise {

struct Restore {
  std::string folder;         // FOLDER: the company directory's name
  std::string year;           // ADEV
  Date restored;              // VDAT
  std::string restored_time;  // VTIME
  Date saved;                 // MDAT
  std::string saved_time;     // MTIME
  std::string user;           // VUS
  std::string reason;         // VISSZOKA
};

// Whether the restore belongs to the company directory `company_dir` and the
// business year and was made in the period. The folder must name the
// directory itself (case aside, as directory names are looked up), not one
// that merely begins with its name.
bool listed_restore(const Restore& r, std::string_view company_dir, std::string_view year,
                    const Period& period);

}  // namespace dz::excise
