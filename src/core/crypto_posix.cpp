/*
 * Implements Sha256 and the platform hooks with OpenSSL's EVP interface. Each context lives in a
 * unique_ptr holding its OpenSSL free function, so it is released on every exit, including when a
 * check throws.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "core/crypto.h"
#include "core/crypto_platform.h"

namespace dz::crypto {

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  // If creation or initialisation fails, this throws, and state_ frees whatever context was made.
  if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 cannot start");
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view data) {
  if (EVP_DigestUpdate(state_->ctx.get(), data.data(), data.size()) != 1)
    throw std::runtime_error("SHA-256 failed");
}

std::string Sha256::finish() {
  // The buffer is sized for the largest digest OpenSSL can write, then cut to the length it
  // reports, 32 bytes for SHA-256.
  std::string out(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->ctx.get(), reinterpret_cast<unsigned char*>(out.data()),
                         &length) != 1)
    throw std::runtime_error("SHA-256 failed");
  out.resize(length);
  return out;
}

}  // namespace dz::crypto

namespace dz::crypto::platform {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string sha512(std::string_view data) {
  std::string out(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &length,
                 EVP_sha512(), nullptr) != 1)
    throw std::runtime_error("SHA-512 failed");
  out.resize(length);
  return out;
}

std::string aes128_ecb_blocks(std::string_view key, std::string_view blocks, bool encrypt) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // Padding is off because crypto.cpp adds and checks PKCS#7 itself; the IV is null since ECB uses
  // none.
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, bytes(key), nullptr, encrypt) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    throw std::runtime_error("AES cannot start");
  std::string out(blocks.size(), '\0');
  int written = 0;
  // Requiring written to equal the input's size makes this single update the whole operation; no
  // final call follows.
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                       bytes(blocks), static_cast<int>(blocks.size())) != 1 ||
      static_cast<std::size_t>(written) != blocks.size())
    throw std::runtime_error("AES failed");
  return out;
}

bool fill_random(char* out, std::size_t count) {
  return RAND_bytes(reinterpret_cast<unsigned char*>(out), static_cast<int>(count)) == 1;
}

}  // namespace dz::crypto::platform
