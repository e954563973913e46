/*
 * Wraps the platform's SHA-512, AES and random source with the checks and framing they leave out:
 * the 16-byte key check, and PKCS#7 padding added before encryption and verified and removed after
 * decryption. Base64 and upper-case hex are computed here, without the system library.
 */
#include "core/crypto.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "core/crypto_platform.h"

namespace dz::crypto {

namespace {

constexpr std::size_t kBlock = 16;

void check_key(std::string_view key) {
  if (key.size() != kBlock) throw std::invalid_argument("the key is not 16 bytes");
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string sha512(std::string_view data) {
  return platform::sha512(data);
}

std::string aes128_ecb_encrypt(std::string_view key, std::string_view plain) {
  check_key(key);
  // PKCS#7: always at least one byte of padding, a whole block when the
  // text fills its last one.
  const std::size_t pad = kBlock - plain.size() % kBlock;
  // A 20-byte text gets pad 12 and becomes 32 bytes; a 32-byte text gets 16 more. Each added byte
  // holds the pad count.
  std::string padded(plain);
  padded.append(pad, static_cast<char>(pad));
  return platform::aes128_ecb_blocks(key, padded, true);
}

std::string aes128_ecb_decrypt(std::string_view key, std::string_view cipher) {
  check_key(key);
  if (cipher.empty() || cipher.size() % kBlock != 0)
    throw std::invalid_argument("the ciphertext is not whole blocks");
  std::string plain = platform::aes128_ecb_blocks(key, cipher, false);
  // Whole blocks mean at least 16 bytes, so the last byte exists and any pad up to 16 stays inside
  // the text; each of the last `pad` bytes must equal it.
  const auto pad = static_cast<unsigned char>(plain.back());
  bool ok = pad >= 1 && pad <= kBlock;
  for (std::size_t i = 0; ok && i < pad; ++i)
    ok = static_cast<unsigned char>(plain[plain.size() - 1 - i]) == pad;
  if (!ok) throw std::invalid_argument("the padding does not come out");
  plain.resize(plain.size() - pad);
  return plain;
}

std::string random_bytes(std::size_t count) {
  // A count of zero skips the system call and returns an empty string.
  std::string bytes(count, '\0');
  if (count > 0 && !platform::fill_random(bytes.data(), count))
    throw std::runtime_error("the system gives no random bytes");
  return bytes;
}

std::string base64_encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  // Each group of up to three bytes becomes 24 zero-filled bits, written as four characters; only
  // n+1 of them carry data and the rest are '='. Worked: "M" (0x4D) gives 'T' and 'Q', then "==",
  // so "TQ==".
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = v << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) throw std::invalid_argument("not base64");
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t v = 0;
  // Every fourth character completes 24 bits, which go out as three bytes. Bits shifted above 32
  // drop off, and each char cast keeps only its low 8.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int value = base64_value(text[i]);
    if (value < 0) throw std::invalid_argument("not base64");
    v = v << 6 | static_cast<std::uint32_t>(value);
    if (i % 4 == 3) {
      out += static_cast<char>(v >> 16);
      out += static_cast<char>(v >> 8);
      out += static_cast<char>(v);
    }
  }
  // The last group: two or three characters before the padding.
  if (padding == 2) {
    // Two characters leave 12 bits in v; the byte is their top 8, hence v >> 4.
    out += static_cast<char>(v >> 4);
  } else if (padding == 1) {
    // Three characters leave 18 bits, giving bytes at v >> 10 and v >> 2; the low two bits are
    // unused.
    out += static_cast<char>(v >> 10);
    out += static_cast<char>(v >> 2);
  }
  return out;
}

std::string hex_upper(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, so 0x0A gives "0A".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

}  // namespace dz::crypto
