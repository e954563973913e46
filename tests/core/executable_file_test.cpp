// The installation names its programs without an extension ("kpw"); on
// Windows the file the set-up installed is "kpw.exe", and the program must
// still find and start it.
#include <gtest/gtest.h>

#include <fstream>

#include "core/process.h"
#include "support/linux_only.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutableFile, ABareNameFindsTheSystemsProgramFile) {
  dz::testing::TempDir dir;
  std::ofstream(dir / "kpw.exe") << "";
  std::ofstream(dir / "viewer") << "";
  std::ofstream(dir / "list.com") << "";

  const fs::path kpw = dz::executable_file(dir / "kpw");
  EXPECT_EQ(kpw, dz::testing::kLinuxBuild ? dir / "kpw" : dir / "kpw.exe");
  // A file of the very name, or a name with its extension, is taken as it is.
  EXPECT_EQ(dz::executable_file(dir / "viewer"), dir / "viewer");
  EXPECT_EQ(dz::executable_file(dir / "list.com"), dir / "list.com");
  // Nothing of the name: the name stays, for the error to name it.
  EXPECT_EQ(dz::executable_file(dir / "osa3"), dir / "osa3");
}

}  // namespace
