// The calendar fields of a moment, in the machine's time zone or in UTC;
// the thread-safe calls differ between systems.
#pragma once

#include <ctime>

namespace dz {

std::tm local_time(std::time_t moment);
std::tm utc_time(std::time_t moment);

}  // namespace dz
