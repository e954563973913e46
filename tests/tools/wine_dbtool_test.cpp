// The Windows build's dbtool under Wine beside this machine's engine on one
// directory: a table held by a Linux program is refused to the Windows one
// (the byte-range locks hold across both), and accented file names reach
// the Windows program whole through its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/wine.h"
#include "xbase/table.h"

namespace dz::xbase {
namespace {

using namespace dz::testing;

class WineDbtool : public ::testing::Test {
 protected:
  void SetUp() override {
    argv = wine_argv("dbtool");
    if (!argv) GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  }

  ProgramResult dbtool(const std::vector<std::string>& args) {
    std::vector<std::string> words = *argv;
    words.insert(words.end(), args.begin(), args.end());
    return run_program(words, dir.path(), {{"WINEDEBUG", "-all"}});
  }

  // `name`.dbf with three records, the last deleted.
  void make(const std::string& name) {
    Table::create(dir / name, {{"NEV", FieldType::kCharacter, 12}});
    auto r = Table::open(dir / name, Access::kExclusive);
    ASSERT_TRUE(r.table) << r.message;
    for (const char* nev : {"alma", "körte", "szilva"}) {
      r.table->append_blank();
      r.table->put("NEV", std::string(utf8_to_cp852(nev)));
    }
    r.table->go_to(3);
    r.table->mark_deleted();
  }

  std::optional<std::vector<std::string>> argv;
  TempDir dir;
};

TEST_F(WineDbtool, ATableHeldHereIsRefusedThereUntilItIsLetGo) {
  make("t");
  {
    auto held = Table::open(dir / "t", Access::kShared);
    ASSERT_TRUE(held.table) << held.message;
    const ProgramResult refused = dbtool({"pack", "t.dbf"});
    EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
    EXPECT_NE(refused.err.find("in use"), std::string::npos) << refused.err;
  }
  const ProgramResult packed = dbtool({"pack", "t.dbf"});
  ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
  auto t = Table::open(dir / "t", Access::kExclusive);
  ASSERT_TRUE(t.table) << t.message;
  EXPECT_EQ(t.table->record_count(), 2u);
}

TEST_F(WineDbtool, AccentedNamesReachTheWindowsProgramWhole) {
  make("őrlő");
  const ProgramResult shown = dbtool({"dump", "őrlő.dbf"});
  ASSERT_EQ(shown.status, 0) << shown.out << shown.err;
  EXPECT_NE(shown.out.find("körte"), std::string::npos) << shown.out;
  const ProgramResult indexed = dbtool({"index", "őrlő.dbf", "névsor.ntx", "NEV"});
  ASSERT_EQ(indexed.status, 0) << indexed.out << indexed.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "névsor.ntx"));
}

}  // namespace
}  // namespace dz::xbase
