// What a start that finds its year open elsewhere tells the user.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dz::app {

// The refusal, in code page 852: who has the year open and since when, as
// far as the run log knows it (a session holds the crash marker and the
// log's last record, its own, has no end yet); otherwise the table that
// another workstation or program holds.
std::string year_in_use_message(const std::filesystem::path& year_dir, std::string_view table);

}  // namespace dz::app
