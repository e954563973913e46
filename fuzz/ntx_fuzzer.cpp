// Feeds arbitrary bytes to the NTX reader as an index file, then walks,
// checks, searches and changes whatever opens. A damaged file must end in
// XbaseError, never in a crash, a hang or an endless walk.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "xbase/error.h"
#include "xbase/ntx_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One in-memory file, rewritten for every input.
  static const int fd = ::memfd_create("ntx", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

  using dz::xbase::NtxIndex;
  try {
    auto index = NtxIndex::open(path, true);
    index->check(1000);
    std::size_t steps = 0;
    for (auto e = index->first(); e && steps <= index->size(); e = index->next(*e)) ++steps;
    if (steps != index->size()) __builtin_trap();  // a walk that does not end where it should
    for (auto e = index->last(); e && steps > 0; e = index->prev(*e)) --steps;
    index->lower_bound("A");
    index->lower_bound("");
    const std::uint32_t recno = static_cast<std::uint32_t>(size % 977) + 1;
    index->insert({std::string(data, data + std::min<std::size_t>(size, 8)), recno});
    if (auto first = index->first()) index->remove(*first);
    index->flush();
  } catch (const dz::xbase::XbaseError&) {
    return 0;
  }
  // What was accepted and then changed by us must open again.
  try {
    NtxIndex::open(path, false);
  } catch (const dz::xbase::XbaseError&) {
    __builtin_trap();
  }
  return 0;
}
