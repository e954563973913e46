#include "core/large_buffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace dz {

#ifdef __linux__
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t rounded(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Mapped with a huge page's room to spare, so that a block starting on a
// huge page boundary can be cut out of it and the rest given back.
void* huge_pages(std::size_t bytes) {
  const std::size_t size = rounded(bytes);
  void* mapped =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::size_t tail = start + kHugePage - aligned;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a wish the kernel may ignore
  return reinterpret_cast<void*>(aligned);
}

}  // namespace
#endif

void* large_allocate(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugePage) return huge_pages(bytes);
#endif
  return ::operator new(bytes);
}

void large_free(void* p, std::size_t bytes) noexcept {
  if (!p) return;
#ifdef __linux__
  if (bytes >= kHugePage) {
    ::munmap(p, rounded(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

}  // namespace dz
