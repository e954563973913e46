/*
 * Multiplies available physical pages by the page size; a failed or nonpositive sysconf answer
 * gives 0.
 */
#include <unistd.h>

#include "core/free_memory.h"

namespace dz {

std::uint64_t free_memory_bytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

}  // namespace dz
