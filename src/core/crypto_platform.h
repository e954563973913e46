// What crypto.cpp asks of the system's cryptography: one file per system,
// crypto_posix.cpp (OpenSSL) and crypto_win32.cpp (CNG).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dz::crypto::platform {

std::string sha512(std::string_view data);

// Whole 16-byte blocks in, as many out, without padding; the key is 16
// bytes (crypto.cpp checks both).
std::string aes128_ecb_blocks(std::string_view key, std::string_view blocks, bool encrypt);

// False when the system's random source fails.
bool fill_random(char* out, std::size_t count);

}  // namespace dz::crypto::platform
