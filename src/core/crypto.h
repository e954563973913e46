// The cryptography the online invoice service asks of a client: SHA-512 and
// SHA3-512 digests, AES-128 in ECB mode with PKCS#7 padding, random bytes and
// base64; and SHA-256, the checksum of each file in a saved year. Digests
// and ciphertexts are raw bytes in a std::string.
//
// SHA-256, SHA-512, AES and the random source come from the system's own library
// (OpenSSL on Linux, CNG on Windows: crypto_posix.cpp, crypto_win32.cpp).
// SHA3-512 is computed here on every system (sha3.cpp): CNG offers it only
// from Windows 11 24H2 on, and the distillery's PCs are older.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dz::crypto {

std::string sha512(std::string_view data);
std::string sha3_512(std::string_view data);

// SHA-256 of data given in pieces, as a large file is read; std::runtime_error
// when the system's library fails.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void add(std::string_view data);
  // The 32-byte digest of everything added; the object is spent then.
  std::string finish();

 private:
  struct State;  // the system library's, in crypto_posix.cpp / crypto_win32.cpp
  std::unique_ptr<State> state_;
};

// `key` is 16 bytes; std::invalid_argument otherwise, and on a ciphertext
// that is not whole blocks or whose padding does not come out (the wrong
// key, most likely).
std::string aes128_ecb_encrypt(std::string_view key, std::string_view plain);
std::string aes128_ecb_decrypt(std::string_view key, std::string_view cipher);

// From the system's random source; std::runtime_error when it fails.
std::string random_bytes(std::size_t count);

// Standard base64 with padding. Decoding throws std::invalid_argument on
// anything else (line breaks included).
std::string base64_encode(std::string_view data);
std::string base64_decode(std::string_view text);

// Upper-case hexadecimal, two digits a byte.
std::string hex_upper(std::string_view bytes);

}  // namespace dz::crypto
