// What only the Linux build of the tests has: the tools they read the
// program's output with (poppler's pdftotext, pdfinfo, pdffonts) and a shell
// for the stand-in programs. A test that needs one skips in the Windows
// build, saying why.
#pragma once

#include <gtest/gtest.h>

namespace dz::testing {

#ifdef _WIN32
inline constexpr bool kLinuxBuild = false;
#else
inline constexpr bool kLinuxBuild = true;
#endif

}  // namespace dz::testing

#define DZ_SKIP_ON_WINDOWS(reason) \
  if (!::dz::testing::kLinuxBuild) GTEST_SKIP() << "Windows build: " << reason
