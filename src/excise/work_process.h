// The rule of the work-process statement: the jobs saved by the service
// codes below "02" (blank, "00", "01") count as the first user's.
#pragma once

#include <string>
#include <string_view>

namespace dz::excise {

// The user code a job is listed under: `code` (two characters, blanks
// added) or "02" for a code that sorts before it.
std::string listed_user(std::string_view code);

}  // namespace dz::excise
