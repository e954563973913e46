// The HTTP server the simulator answers on: over TLS with the certificate
// and key given, or plain when none is given. Which TLS a build has is the
// platform's: OpenSSL on Linux; the Windows build has none.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>

namespace dz::navsim {

// Throws std::runtime_error when the certificate cannot be used.
std::unique_ptr<httplib::Server> make_http_server(const std::filesystem::path& certificate,
                                                  const std::filesystem::path& key);

}  // namespace dz::navsim
