// SHA3-512 (FIPS 202): the Keccak-f[1600] permutation over a 72-byte rate.
#include <array>
#include <cstdint>

#include "core/crypto.h"

namespace dz::crypto {

namespace {

constexpr std::array<std::uint64_t, 24> kRoundConstants = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};
// Rotation and lane order of the combined rho and pi steps.
constexpr std::array<int, 24> kRotations = {1,  3,  6,  10, 15, 21, 28, 36, 45, 55, 2,  14,
                                            27, 41, 56, 8,  25, 43, 62, 18, 39, 61, 20, 44};
// Entry i names the lane that receives the carried lane rotated by kRotations[i]; lane 0 never
// moves.
constexpr std::array<int, 24> kLanes = {10, 7,  11, 17, 18, 3, 5,  16, 8,  21, 24, 4,
                                        15, 23, 19, 13, 12, 2, 20, 14, 22, 9,  6,  1};

// Every call passes n from 1 to 62; n = 0 would shift by 64, which C++ leaves undefined.
std::uint64_t rotl(std::uint64_t x, int n) {
  return x << n | x >> (64 - n);
}

// Lane x + 5y is column x of row y; each of the 24 rounds runs theta, rho with pi, chi, then iota.
void keccak_f(std::array<std::uint64_t, 25>& a) {
  for (const std::uint64_t rc : kRoundConstants) {
    std::uint64_t c[5];
    for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int x = 0; x < 5; ++x) {
      const std::uint64_t d = c[(x + 4) % 5] ^ rotl(c[(x + 1) % 5], 1);
      for (int y = 0; y < 25; y += 5) a[y + x] ^= d;
    }
    // Begins with lane 1's value; the last step writes into lane 1, closing the cycle.
    std::uint64_t carried = a[1];
    for (int i = 0; i < 24; ++i) {
      const std::uint64_t next = a[kLanes[i]];
      a[kLanes[i]] = rotl(carried, kRotations[i]);
      carried = next;
    }
    // Chi reads the row's old values, hence the copy.
    for (int y = 0; y < 25; y += 5) {
      std::uint64_t row[5];
      for (int x = 0; x < 5; ++x) row[x] = a[y + x];
      for (int x = 0; x < 5; ++x) a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
    }
    a[0] ^= rc;
  }
}

}  // namespace

std::string sha3_512(std::string_view data) {
  constexpr std::size_t kRate = 72;
  std::array<std::uint64_t, 25> state{};
  // Lanes are little-endian, whatever the machine.
  const auto absorb = [&](std::size_t at, unsigned char byte) {
    // Byte 10 lands in lane 1 at bits 16 to 23.
    state[at / 8] ^= static_cast<std::uint64_t>(byte) << (8 * (at % 8));
  };
  std::size_t at = 0;
  for (const char c : data) {
    absorb(at++, static_cast<unsigned char>(c));
    if (at == kRate) {
      keccak_f(state);
      at = 0;
    }
  }
  // The SHA-3 domain bits 01, then the pad10*1 rule.
  absorb(at, 0x06);
  // At 71 both pad bytes meet and XOR to 0x86; empty input pads at 0 and is permuted once.
  absorb(kRate - 1, 0x80);
  keccak_f(state);
  // The 64 digest bytes are the first eight lanes, read back little-endian; they lie within the
  // rate, so no further permutation is needed.
  std::string digest(64, '\0');
  for (std::size_t i = 0; i < digest.size(); ++i)
    digest[i] = static_cast<char>(state[i / 8] >> (8 * (i % 8)));
  return digest;
}

}  // namespace dz::crypto
