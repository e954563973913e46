/*
 * Builds the HTTP server where OpenSSL is available. With no certificate path the server is plain
 * HTTP; otherwise it is a TLS server, refused unless it could load the certificate and key.
 */
#include <stdexcept>

#include "http_server.h"

namespace dz::navsim {

std::unique_ptr<httplib::Server> make_http_server(const std::filesystem::path& certificate,
                                                  const std::filesystem::path& key) {
  if (certificate.empty()) return std::make_unique<httplib::Server>();
  auto https = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
  if (!https->is_valid()) throw std::runtime_error("the certificate or its key cannot be read");
  return https;
}

}  // namespace dz::navsim
