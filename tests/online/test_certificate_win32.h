#pragma once

#include <filesystem>
#include <optional>

#include "test_certificate_files.h"

namespace dz::testing {

// The Windows build's simulator has no TLS: it is asked over plain HTTP.
inline std::optional<CertificateFiles> test_certificate(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace dz::testing
