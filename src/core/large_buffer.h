// Memory for the big temporary arrays of whole-table jobs such as an index
// build: millions of keys, their sort and the new file's image.
//
// Fresh memory is mapped one page at a time as it is first touched; for a
// few hundred megabytes of 4 KiB pages those faults cost more than sorting
// the keys. Blocks of 2 MiB and more are therefore asked for as huge pages
// where the system has them (Linux: transparent huge pages on request), and
// smaller ones come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace dz {

void* large_allocate(std::size_t bytes);
void large_free(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(large_allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { large_free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace dz
