// Where a test's certificate and its key were written (PEM).
#pragma once

#include <filesystem>

namespace dz::testing {

struct CertificateFiles {
  std::filesystem::path certificate, key;
};

}  // namespace dz::testing
