// Saving and restoring a year in processes of their own: a restore killed
// at each step leaves one whole year, and the command line saves and
// restores as the library does; and a file name that only POSIX systems
// allow is refused at the save rather than at the restore. POSIX only: the
// stopped restore forks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "core/cp852.h"
#include "session/crash_marker.h"
#include "setup/year_archive_fixture.h"
#include "support/run_program.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using dz::testing::read_bytes;
using dz::testing::snapshot;
using dz::testing::write_bytes;

// A restore killed just before each step: before the exchange the year is the
// old one, after it the restored one; the next restore clears what was left.
TEST_F(YearArchive, StoppedRestoreLeavesOneWholeYear) {
  const struct {
    const char* step;
    bool restored;
  } cases[] = {{"exchange", false}, {"record", true}};
  for (const auto& c : cases) {
    const auto before = snapshot(inst.year);
    const pid_t pid = ::fork();
    if (pid == 0) {
      set_restore_step_hook([&](std::string_view step) {
        if (step == c.step) ::_exit(9);
      });
      try {
        restore_year(place, archive, {"01", "x"});
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << c.step;
    // The stopped restore's crash marker may stay: the next start rebuilds
    // the indexes, which is all it means.
    auto after = snapshot(inst.year);
    after.erase(inst.year / session::CrashMarker::kFileName);
    EXPECT_TRUE(after == (c.restored ? saved : before)) << c.step;
    EXPECT_TRUE(history().empty()) << c.step;
  }
  restore_year(place, archive, {"01", "x"});
  EXPECT_TRUE(snapshot(inst.year) == saved);
  expect_nothing_beside();
}

TEST_F(YearArchive, CommandLine) {
  const char* bin = std::getenv("DUREZEZI_BIN");
  ASSERT_NE(bin, nullptr);
  const std::string setup = (fs::path(bin) / "durezezi-setup").string();
  const std::string root = inst.root.string();
  auto saved_run = testing::run_program(
      {setup, "save", root, inst.company_dir_name, "2024", "cli.tar.gz"}, tmp.path());
  EXPECT_EQ(saved_run.status, 0) << saved_run.err;
  const std::string customers = read_bytes(inst.year / "vevo.dbf");
  write_bytes(inst.year / "vevo.dbf", "lost");
  auto restored = testing::run_program({setup, "restore", root, inst.company_dir_name, "2024",
                                        "cli.tar.gz", "--reason", "Vírus után", "--user", "01"},
                                       tmp.path());
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(read_bytes(inst.year / "later.prn"), "later");
  EXPECT_EQ(read_bytes(inst.year / "vevo.dbf"), customers);
  const auto rows = history();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][6], "Vírus után"_cp);  // stored in code page 852

  EXPECT_EQ(
      testing::run_program({setup, "restore", root, inst.company_dir_name, "2024"}, tmp.path())
          .status,
      2);
  EXPECT_EQ(testing::run_program({setup, "restore", root, inst.company_dir_name, "2024",
                                  "missing.tar.gz", "--reason", "x"},
                                 tmp.path())
                .status,
            1);
}

// Such an archive could never be restored, on Windows or here.
TEST_F(YearArchive, ANameARestoreRefusesIsRefusedAtTheSave) {
  write_bytes(inst.year / "lista 10:30.prn", "list");
  EXPECT_THROW(save_year(place, tmp / "colon.tar.gz"), SetupError);
  EXPECT_FALSE(fs::exists(tmp / "colon.tar.gz"));
  EXPECT_FALSE(fs::exists(tmp / "colon.tar.gz.part"));
}

}  // namespace
}  // namespace dz::setup
