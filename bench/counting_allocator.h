// An allocator that counts: every block the program or libxml2 takes is
// counted while it is held, and the most held at once is kept, so that a
// benchmark can report the peak memory of what it measured. Linked only into
// the benchmarks that report memory: it replaces operator new.
#pragma once

#include <cstddef>

namespace dz::bench {

// Bytes held now.
std::size_t held_bytes();
// Starts a new peak from what is held now.
void reset_peak();
// The most held at once since the last reset, above what was held then, in
// MB.
double peak_mb();

}  // namespace dz::bench
