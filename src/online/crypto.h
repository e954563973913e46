// The cryptography the online invoice service asks for: SHA-512 of the
// technical user's password, SHA3-512 request signatures, the AES-128 (ECB,
// PKCS#7) exchange token and base64, from core/crypto.h.
#pragma once

#include <string>
#include <string_view>

namespace dz::online {

// Upper-case hexadecimal digests, as the service compares them.
std::string sha512_hex(std::string_view data);
std::string sha3_512_hex(std::string_view data);

std::string base64_encode(std::string_view data);
// Throws std::invalid_argument on text that is not base64.
std::string base64_decode(std::string_view text);

// The exchange key's bytes are the 16-byte key. Throws std::invalid_argument
// on a key of another length or data that does not decrypt.
std::string aes128_ecb_encrypt(std::string_view key, std::string_view plain);
std::string aes128_ecb_decrypt(std::string_view key, std::string_view cipher);

// `count` random characters of [A-Z0-9] from the system's random source.
std::string random_code(int count);

}  // namespace dz::online
