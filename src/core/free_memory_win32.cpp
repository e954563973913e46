/*
 * Gives the available physical memory from GlobalMemoryStatusEx, or 0 when that call fails.
 */
#include <windows.h>

#include "core/free_memory.h"

namespace dz {

std::uint64_t free_memory_bytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys;
}

}  // namespace dz
