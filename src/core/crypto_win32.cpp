/*
 * Implements Sha256 and the platform hooks with Windows CNG. Algorithm and Key own a provider
 * handle and a key handle and close them in their destructors. writable passes read-only buffers
 * where CNG's signatures take non-const pointers. Each one-shot call opens its own provider, while
 * Sha256 keeps one alongside its hash handle.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "core/crypto.h"
#include "core/crypto_platform.h"

namespace dz::crypto::platform {

namespace {

// CNG's NTSTATUS codes are non-negative on success and negative on error.
bool succeeded(NTSTATUS status) {
  return status >= 0;
}

class Algorithm {
 public:
  // Throwing here means the destructor never runs for a handle that was not opened.
  Algorithm(const wchar_t* name) {
    if (!succeeded(::BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0)))
      throw std::runtime_error("the system's cryptography has no such algorithm");
  }
  ~Algorithm() { ::BCryptCloseAlgorithmProvider(handle_, 0); }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class Key {
 public:
  Key(const Algorithm& aes, std::string_view key) {
    auto* secret = reinterpret_cast<PUCHAR>(const_cast<char*>(key.data()));
    if (!succeeded(::BCryptGenerateSymmetricKey(aes.get(), &handle_, nullptr, 0, secret,
                                                static_cast<ULONG>(key.size()), 0)))
      throw std::runtime_error("AES refuses the key");
  }
  ~Key() { ::BCryptDestroyKey(handle_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  BCRYPT_KEY_HANDLE get() const { return handle_; }

 private:
  BCRYPT_KEY_HANDLE handle_ = nullptr;
};

PUCHAR writable(std::string_view s) {
  return reinterpret_cast<PUCHAR>(const_cast<char*>(s.data()));
}

}  // namespace

}  // namespace dz::crypto::platform

namespace dz::crypto {

struct Sha256::State {
  platform::Algorithm sha{BCRYPT_SHA256_ALGORITHM};
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The destructor body frees the hash before the members are destroyed, so the hash never
  // outlives its provider. A hash that was never created stays null and is skipped.
  ~State() {
    if (hash) ::BCryptDestroyHash(hash);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (!platform::succeeded(
          ::BCryptCreateHash(state_->sha.get(), &state_->hash, nullptr, 0, nullptr, 0, 0)))
    throw std::runtime_error("SHA-256 cannot start");
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view data) {
  // CNG takes at most 4 GiB at a time.
  while (!data.empty()) {
    // Pieces of 2^30 bytes keep every size within the ULONG the call takes.
    const std::size_t piece = std::min<std::size_t>(data.size(), 1u << 30);
    if (!platform::succeeded(
            ::BCryptHashData(state_->hash, platform::writable(data), static_cast<ULONG>(piece), 0)))
      throw std::runtime_error("SHA-256 failed");
    data.remove_prefix(piece);
  }
}

std::string Sha256::finish() {
  // A SHA-256 digest is 32 bytes, the exact output size BCryptFinishHash is given.
  std::string out(32, '\0');
  if (!platform::succeeded(::BCryptFinishHash(state_->hash, platform::writable(out),
                                              static_cast<ULONG>(out.size()), 0)))
    throw std::runtime_error("SHA-256 failed");
  return out;
}

}  // namespace dz::crypto

namespace dz::crypto::platform {

std::string sha512(std::string_view data) {
  const Algorithm sha(BCRYPT_SHA512_ALGORITHM);
  // A fresh provider is opened per call; 64 bytes is the SHA-512 digest size.
  std::string out(64, '\0');
  if (!succeeded(::BCryptHash(sha.get(), nullptr, 0, writable(data),
                              static_cast<ULONG>(data.size()), writable(out),
                              static_cast<ULONG>(out.size()))))
    throw std::runtime_error("SHA-512 failed");
  return out;
}

std::string aes128_ecb_blocks(std::string_view key, std::string_view blocks, bool encrypt) {
  const Algorithm aes(BCRYPT_AES_ALGORITHM);
  // The chaining mode is set on the provider before the key is made, so the key takes ECB. sizeof
  // counts the wide literal's bytes, its terminating null included.
  auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB));
  if (!succeeded(::BCryptSetProperty(aes.get(), BCRYPT_CHAINING_MODE, mode,
                                     sizeof(BCRYPT_CHAIN_MODE_ECB), 0)))
    throw std::runtime_error("AES has no ECB mode");
  const Key k(aes, key);
  std::string out(blocks.size(), '\0');
  ULONG written = 0;
  const auto size = static_cast<ULONG>(blocks.size());
  // No IV and flags 0 mean CNG adds no padding, so the output equals the input in size, and
  // written is checked against that.
  const NTSTATUS status = encrypt ? ::BCryptEncrypt(k.get(), writable(blocks), size, nullptr,
                                                    nullptr, 0, writable(out), size, &written, 0)
                                  : ::BCryptDecrypt(k.get(), writable(blocks), size, nullptr,
                                                    nullptr, 0, writable(out), size, &written, 0);
  if (!succeeded(status) || written != size) throw std::runtime_error("AES failed");
  return out;
}

bool fill_random(char* out, std::size_t count) {
  // A null algorithm with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system's default
  // generator.
  return succeeded(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out),
                                     static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace dz::crypto::platform
