/*
 * The _s forms fill the caller's struct; a failed conversion leaves it zeroed.
 */
#include <time.h>

#include "core/local_time.h"

namespace dz {

std::tm local_time(std::time_t moment) {
  std::tm fields{};
  localtime_s(&fields, &moment);
  return fields;
}

std::tm utc_time(std::time_t moment) {
  std::tm fields{};
  gmtime_s(&fields, &moment);
  return fields;
}

}  // namespace dz
