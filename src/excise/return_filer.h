// What both returns of the form filler say of the distillery that files them,
// and where their import files go.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "excise/form_import.h"
#include "session/company.h"
#include "session/paths.h"

namespace dz::excise {

// A form filed by the company: its identifier, the company's name and tax
// number, no field yet.
FormImport company_form(std::string_view form, const session::Company& company);

// The address fields of sheet A ("0A0001E0001FA" to "0A0001E0001JA"): the
// premises when their town is set, else the company's seat.
void add_company_address(FormImport& form, const session::Company& company);

// The import file `name` (code page 852) of `form` for business year `year`:
// the ANYK folder of the root, the form's folder, the year's folder. The
// folders are not made here.
std::filesystem::path return_file(const session::Paths& paths, std::string_view form,
                                  std::string_view year, std::string_view name);

// Writes the import file, making the folders it needs. False when it could
// not be written; no half-written file stays then.
bool write_return_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace dz::excise
