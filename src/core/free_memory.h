// The memory the system has free, as the start-up reports it.
#pragma once

#include <cstdint>

namespace dz {

// In bytes; 0 when the system does not tell.
std::uint64_t free_memory_bytes();

}  // namespace dz
