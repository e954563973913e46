// After the published description of SHA-crypt: the salt and the key are
// stirred through a few thousand SHA-512 rounds so a guess costs as much.
#include "core/sha512_crypt.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/crypto.h"

namespace dz::crypto {

namespace {

constexpr std::string_view kPrefix = "$6$";
constexpr std::string_view kRoundsPrefix = "rounds=";
constexpr std::size_t kMaxSalt = 16;
constexpr long kDefaultRounds = 5000, kMinRounds = 1000, kMaxRounds = 999999999;
constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// `source` repeated, or cut, to `length` bytes.
std::string stretched(std::string_view source, std::size_t length) {
  // With source "abc" and length 7 the result is "abcabca"; length 0 gives an empty string.
  std::string out;
  while (out.size() < length) out.append(source.substr(0, length - out.size()));
  return out;
}

// Each triple becomes four characters, lowest six bits first; the last entry holds byte 63 alone
// and gives two, 86 characters in all.
std::string encoded(std::string_view digest) {
  // The byte triples of the digest in the order the format fixes.
  static constexpr int kOrder[22][3] = {
      {0, 21, 42},  {22, 43, 1},  {44, 2, 23},  {3, 24, 45},  {25, 46, 4},  {47, 5, 26},
      {6, 27, 48},  {28, 49, 7},  {50, 8, 29},  {9, 30, 51},  {31, 52, 10}, {53, 11, 32},
      {12, 33, 54}, {34, 55, 13}, {56, 14, 35}, {15, 36, 57}, {37, 58, 16}, {59, 17, 38},
      {18, 39, 60}, {40, 61, 19}, {62, 20, 41}, {-1, -1, 63}};
  const auto byte = [&](int i) {
    return i < 0 ? 0u : static_cast<std::uint32_t>(static_cast<unsigned char>(digest[i]));
  };
  std::string out;
  for (const auto& t : kOrder) {
    std::uint32_t w = byte(t[0]) << 16 | byte(t[1]) << 8 | byte(t[2]);
    for (int n = t[0] < 0 ? 2 : 4; n > 0; --n, w >>= 6) out += kAlphabet[w & 63];
  }
  return out;
}

}  // namespace

std::optional<std::string> sha512_crypt(std::string_view key, std::string_view setting) {
  if (!setting.starts_with(kPrefix)) return std::nullopt;
  setting.remove_prefix(kPrefix.size());
  long rounds = kDefaultRounds;
  bool rounds_given = false;
  if (setting.starts_with(kRoundsPrefix)) {
    const std::size_t end = setting.find('$');
    if (end == std::string_view::npos) return std::nullopt;
    const char* first = setting.data() + kRoundsPrefix.size();
    const auto [last, error] = std::from_chars(first, setting.data() + end, rounds);
    if (error != std::errc() || last != setting.data() + end) return std::nullopt;
    // Counts out of range are clamped, not refused: rounds=500 gives 1000 rounds and a result
    // starting "$6$rounds=1000$".
    rounds = std::clamp(rounds, kMinRounds, kMaxRounds);
    rounds_given = true;
    setting.remove_prefix(end + 1);
  }
  // The salt ends at the next '$' or after 16 characters, so a whole earlier hash yields just its
  // salt.
  const std::string salt(setting.substr(0, std::min(setting.find('$'), kMaxSalt)));

  const std::string b = sha512(std::string(key) + salt + std::string(key));
  std::string a_input = std::string(key) + salt + stretched(b, key.size());
  // Key length bits, lowest first, append b for 1 and the key for 0: length 5 (101) appends b,
  // key, b.
  for (std::size_t n = key.size(); n > 0; n >>= 1) a_input += (n & 1) ? b : std::string(key);
  std::string c = sha512(a_input);

  std::string dp_input;
  for (std::size_t i = 0; i < key.size(); ++i) dp_input += key;
  const std::string p = stretched(sha512(dp_input), key.size());
  std::string ds_input;
  // The salt is repeated 16 plus the first byte of c times, 16 to 271.
  for (int i = 0; i < 16 + static_cast<unsigned char>(c[0]); ++i) ds_input += salt;
  const std::string s = stretched(sha512(ds_input), salt.size());

  // Round 0 hashes c + p, round 1 p + s + p + c: odd rounds start with p and end with c, s is left
  // out when i % 3 is 0, p when i % 7 is 0.
  for (long i = 0; i < rounds; ++i) {
    std::string round = (i & 1) ? p : c;
    if (i % 3 != 0) round += s;
    if (i % 7 != 0) round += p;
    round += (i & 1) ? c : p;
    c = sha512(round);
  }
  std::string out(kPrefix);
  // Written only when the setting had one.
  if (rounds_given) out += std::string(kRoundsPrefix) + std::to_string(rounds) + "$";
  return out + salt + "$" + encoded(c);
}

std::string new_sha512_crypt_setting() {
  std::string setting(kPrefix);
  // No '$' follows, so sha512_crypt takes all 16 characters as the salt.
  for (const char b : random_bytes(kMaxSalt))
    setting += kAlphabet[static_cast<unsigned char>(b) % 64];
  return setting;
}

}  // namespace dz::crypto
