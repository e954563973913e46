#include "xbase/key_batch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dz::xbase {

namespace {

// A key's first eight bytes as one number that orders as the bytes do, so
// most of the sort compares integers.
struct Slot {
  std::uint64_t prefix;
  std::uint32_t at;
};

std::uint64_t prefix_of(std::string_view key) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i)
    v = (v << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return v;
}

// Least significant byte first, each pass stable, so slots of equal
// prefixes keep the order they came in. A byte that all slots share costs
// only its count.
void radix_sort(LargeVector<Slot>& slots) {
  LargeVector<Slot> other(slots.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const Slot& s : slots) ++start[((s.prefix >> shift) & 0xFF) + 1];
    if (std::find(start.begin() + 1, start.end(), slots.size()) != start.end()) continue;
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (const Slot& s : slots) other[start[(s.prefix >> shift) & 0xFF]++] = s;
    slots.swap(other);
  }
}

}  // namespace

void KeyBatch::reserve(std::size_t n) {
  keys_.reserve(n * static_cast<std::size_t>(key_size_));
  recnos_.reserve(n);
}

void KeyBatch::add(std::string_view key, std::uint32_t recno) {
  const auto width = static_cast<std::size_t>(key_size_);
  const std::size_t taken = std::min(key.size(), width);
  keys_.insert(keys_.end(), key.data(), key.data() + taken);
  keys_.insert(keys_.end(), width - taken, ' ');
  recnos_.push_back(recno);
}

LargeVector<std::uint32_t> KeyBatch::sorted() const {
  const std::size_t n = size();
  LargeVector<Slot> slots(n);
  for (std::uint32_t i = 0; i < n; ++i) slots[i] = {prefix_of(key(i)), i};
  // Tables hand their records in order; anything else is put in order first,
  // as every pass after this one is stable.
  if (!std::is_sorted(recnos_.begin(), recnos_.end()))
    std::stable_sort(slots.begin(), slots.end(),
                     [&](const Slot& a, const Slot& b) { return recnos_[a.at] < recnos_[b.at]; });
  radix_sort(slots);

  // Keys longer than the prefix: runs of one prefix are ordered by the rest.
  // Most runs are a few slots long, where an insertion sort beats setting up
  // a merge sort; both are stable.
  if (key_size_ > 8) {
    const auto rest_less = [&](const Slot& a, const Slot& b) {
      return key(a.at).substr(8) < key(b.at).substr(8);
    };
    for (std::size_t from = 0; from < n;) {
      std::size_t to = from + 1;
      while (to < n && slots[to].prefix == slots[from].prefix) ++to;
      const auto first = slots.begin() + static_cast<std::ptrdiff_t>(from);
      const auto last = slots.begin() + static_cast<std::ptrdiff_t>(to);
      if (to - from > 16) {
        std::stable_sort(first, last, rest_less);
      } else {
        for (auto i = first + 1; i < last; ++i)
          for (auto j = i; j > first && rest_less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
      }
      from = to;
    }
  }

  LargeVector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = slots[i].at;
  return order;
}

}  // namespace dz::xbase
