#include <stdexcept>

#include "http_server.h"

namespace dz::navsim {

// Windows has no OpenSSL to build against without a long cross-build of
// its own, and the tests reach an HTTPS simulator on the Linux side.
std::unique_ptr<httplib::Server> make_http_server(const std::filesystem::path& certificate,
                                                  const std::filesystem::path&) {
  if (!certificate.empty())
    throw std::runtime_error(
        "this Windows build has no TLS: it answers over plain HTTP only, "
        "without --cert and --key");
  return std::make_unique<httplib::Server>();
}

}  // namespace dz::navsim
