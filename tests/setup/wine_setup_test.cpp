// The Windows set-up under Wine: it makes a demo installation that this
// machine's engine reads, and saves a year and restores it byte for byte,
// with accented names for the root and the archive reaching the Windows
// program, libarchive and zlib whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "support/wine.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

class WineSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    argv = wine_argv("durezezi-setup");
    if (!argv) GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  }

  ProgramResult setup(const std::vector<std::string>& args) {
    std::vector<std::string> words = *argv;
    words.insert(words.end(), args.begin(), args.end());
    return run_program(words, tmp.path(), {{"WINEDEBUG", "-all"}});
  }

  std::optional<std::vector<std::string>> argv;
  TempDir tmp{"dz-wine-setup"};
};

TEST_F(WineSetup, MakesADemoAndSavesAndRestoresAYearByteForByte) {
  const ProgramResult made = setup({"pálinka", "--year", "2024"});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const fs::path program = tmp.path() / "pálinka" / "DIVAVO";
  fs::path company;
  for (const auto& entry : fs::directory_iterator(program))
    if (entry.is_directory()) company = entry.path();
  ASSERT_FALSE(company.empty()) << made.out;
  const fs::path year = company / "2024";
  auto customers =
      xbase::Table::open(xbase::resolve_file_name(year / "vevo.dbf"), xbase::Access::kShared);
  ASSERT_TRUE(customers.table) << customers.message;
  EXPECT_GT(customers.table->record_count(), 0u);
  customers.table.reset();

  const std::string name = company.filename().string();
  const auto saved = snapshot(year);
  const ProgramResult save = setup({"save", "pálinka", name, "2024", "őszi mentés.tar.gz"});
  ASSERT_EQ(save.status, 0) << save.out << save.err;
  ASSERT_TRUE(fs::exists(tmp.path() / "őszi mentés.tar.gz")) << save.out;

  // The work of the days after the save.
  const fs::path table = xbase::resolve_file_name(year / "vevo.dbf");
  write_bytes(table, read_bytes(table) + "changed");
  write_bytes(year / "later.prn", "later");
  const ProgramResult restore = setup({"restore", "pálinka", name, "2024", "őszi mentés.tar.gz",
                                       "--user", "01", "--reason", "próba"});
  ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_EQ(snapshot(year), saved);
}

}  // namespace
}  // namespace dz::setup
