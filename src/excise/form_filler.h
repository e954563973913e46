// The authority's form filler (ÁNYK), an outside program: where its starter
// is, and the offer to import a return file into it (ANYK_IND).
//
// The starter is the `form_filler` setting when that is set; otherwise the
// form filler's own path file in the root, `abevjavapath.cfg`, names its
// directory, and the starter is `abevjava_start` there (on Windows
// `abevjava_start.exe`, `.bat` or `.cmd`). The starter is run without a
// shell (a batch file by the command interpreter), in its directory, with
// the one argument "cmd:file.import " and the full name of the file; the
// program does not learn whether the form filler imported it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace dz::excise {

inline constexpr std::string_view kPathFileName = "abevjavapath.cfg";
inline constexpr std::string_view kStarterName = "abevjava_start";

// The form filler's directory in the bytes of its path file: the line that
// starts at byte 16 (at most 100 bytes of it), without its line end and
// trailing blanks. A leading drive letter and colon are dropped and "\"
// separates like "/". nullopt when the line is empty.
std::optional<std::filesystem::path> form_filler_directory(std::string_view path_file);

// The starter's one argument for importing `file`.
std::string import_argument(const std::filesystem::path& file);

// The explanation with the full name of `file` (UJXMLN), the question
// "ÁNYK-ba:" and, on "Import", the form filler started with the file. A
// starter that cannot be found is told with the place it was looked for and
// the setting that names it. The screen is restored afterwards.
void ANYK_IND(session::Session& s, const std::filesystem::path& file);

}  // namespace dz::excise
