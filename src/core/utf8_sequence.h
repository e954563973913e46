// The length of one UTF-8 character from its first byte, for the
// conversions that skip a character they cannot convert.
#pragma once

#include <cstddef>

namespace dz {

inline std::size_t utf8_char_length(const char* p, std::size_t left) {
  const auto b = static_cast<unsigned char>(*p);
  const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return n > left ? left : n;
}

}  // namespace dz
