// Windows commits fresh pages as they are touched as Linux does, but large
// pages need a privilege a distillery's user does not have: the ordinary
// heap serves every size.
#include "core/large_buffer.h"

namespace dz {

void* large_allocate(std::size_t bytes) {
  return ::operator new(bytes);
}

void large_free(void* p, std::size_t) noexcept {
  ::operator delete(p);
}

}  // namespace dz
