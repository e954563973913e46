#include "online/crypto.h"

#include <stdexcept>

#include "core/crypto.h"

namespace dz::online {

std::string sha512_hex(std::string_view data) {
  return crypto::hex_upper(crypto::sha512(data));
}
std::string sha3_512_hex(std::string_view data) {
  return crypto::hex_upper(crypto::sha3_512(data));
}

std::string base64_encode(std::string_view data) {
  return crypto::base64_encode(data);
}
std::string base64_decode(std::string_view text) {
  return crypto::base64_decode(text);
}

std::string aes128_ecb_encrypt(std::string_view key, std::string_view plain) {
  if (key.size() != 16) throw std::invalid_argument("the exchange key is not 16 characters");
  return crypto::aes128_ecb_encrypt(key, plain);
}
std::string aes128_ecb_decrypt(std::string_view key, std::string_view cipher) {
  if (key.size() != 16) throw std::invalid_argument("the exchange key is not 16 characters");
  return crypto::aes128_ecb_decrypt(key, cipher);
}

std::string random_code(int count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string code;
  for (const char b : crypto::random_bytes(static_cast<std::size_t>(count)))
    code += kAlphabet[static_cast<unsigned char>(b) % 36];
  return code;
}

}  // namespace dz::online
