/*
 * Tests how a session finds its directories: find_root climbs from a year directory to the
 * installation root unless the root variable overrides it, session_paths builds the Paths record
 * from that, set_company resolves a company name against existing directories, and map_path turns
 * DOS-style program paths into paths inside the installation. Existing files and directories are
 * matched without regard to case, while missing components come out lower case. Any path that
 * would climb out of the installation throws std::invalid_argument. Each test that reads the root
 * variable sets it through RootVariable, so a value left in the environment cannot change the
 * result.
 */
#include "session/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/cp852.h"
#include "support/temp_dir.h"

namespace dz::app {
namespace {

using namespace dz::session;

namespace fs = std::filesystem;

using dz::testing::TempDir;

// Sets DUREZEZI_ROOT for one test and puts the previous state back.
class RootVariable {
 public:
  // The previous value is saved before anything is changed, so the destructor can put it back. A
  // null value unsets the variable, while an empty string sets it to empty, and the two cases
  // behave differently in EnvironmentVariableWins.
  explicit RootVariable(const char* value) {
    if (const char* old = std::getenv(kRootVariable)) old_ = old;
    if (value)
      ::setenv(kRootVariable, value, 1);
    else
      ::unsetenv(kRootVariable);
  }
  // Restores exactly what the constructor found: the old text if there was one, otherwise no
  // variable at all.
  ~RootVariable() {
    if (old_)
      ::setenv(kRootVariable, old_->c_str(), 1);
    else
      ::unsetenv(kRootVariable);
  }

 private:
  // Stays empty when the variable was unset, which is how an unset variable is told apart from one
  // set to an empty string.
  std::optional<std::string> old_;
};

// Creates the parent directories first, so each case in PathsMapping can name a file at any depth.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "";
}

TEST(PathsRoot, FoundThreeLevelsAboveTheYear) {
  // Unset, so the result comes only from walking the directory tree.
  RootVariable unset(nullptr);
  TempDir tmp;
  const fs::path root = tmp.path() / "velorin";
  fs::create_directories(root / "Divavo" / "KOKENYES" / "2024");

  EXPECT_EQ(find_root(root / "Divavo" / "KOKENYES" / "2024"), root);
  // A trailing separator and a "." component must not change which directory counts as three
  // levels up.
  EXPECT_EQ(find_root(root / "Divavo" / "KOKENYES" / "2024" / ""), root);
  EXPECT_EQ(find_root(root / "Divavo" / "KOKENYES" / "." / "2024"), root);
  // Not in a program directory: there is no root to guess.
  EXPECT_FALSE(find_root(root / "Divavo" / "KOKENYES"));
  // A directory with no program directory above it has no root, and neither does the filesystem
  // root.
  EXPECT_FALSE(find_root(tmp.path()));
  EXPECT_FALSE(find_root("/"));
  EXPECT_FALSE(find_root("/DIVAVO/x"));

  const std::optional<Paths> paths = session_paths(root / "Divavo" / "KOKENYES" / "2024");
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->root, root);
  EXPECT_EQ(paths->launcher, root);
  EXPECT_EQ(paths->program, root / "Divavo");  // the existing spelling
  EXPECT_EQ(paths->year, root / "Divavo" / "KOKENYES" / "2024");
  // The company stays empty until set_company is called with the company record's name.
  EXPECT_TRUE(paths->company.empty());
  EXPECT_EQ(paths->directories().program(), root / "DIVAVO");
}

TEST(PathsRoot, EnvironmentVariableWins) {
  TempDir tmp;
  const fs::path year = tmp.path() / "a" / "DIVAVO" / "C" / "2024";
  fs::create_directories(year);
  {
    // The variable overrides even a year directory from which the walk would have found tmp/a.
    RootVariable set((tmp.path() / "elsewhere").c_str());
    EXPECT_EQ(find_root(year), tmp.path() / "elsewhere");
    // Works also from a directory that is not under DIVAVO at all.
    EXPECT_EQ(find_root(tmp.path()), tmp.path() / "elsewhere");
    const std::optional<Paths> paths = session_paths(tmp.path());
    ASSERT_TRUE(paths);
    EXPECT_EQ(paths->program, tmp.path() / "elsewhere" / "DIVAVO");
    EXPECT_EQ(paths->year, tmp.path());
  }
  {
    // An empty value counts as unset, so the walk finds the root three levels above the year
    // again.
    RootVariable empty("");
    EXPECT_EQ(find_root(year), tmp.path() / "a");
  }
}

TEST(PathsCompany, SetFromTheCompanyRecord) {
  TempDir tmp;
  fs::create_directories(tmp.path() / "DIVAVO" / "Kokenyes");
  Paths paths;
  paths.root = tmp.path();
  paths.program = tmp.path() / "DIVAVO";
  // Trailing blanks of the record field are trimmed, and the name matches the existing Kokenyes
  // directory regardless of case.
  paths.set_company("KOKENYES  ");
  EXPECT_EQ(paths.company, tmp.path() / "DIVAVO" / "Kokenyes");
  // No such directory exists, so the name is converted from CP852 and lower-cased.
  paths.set_company("ÚJCÉG"_cp);  // missing: the name new directories get
  EXPECT_EQ(paths.company, tmp.path() / "DIVAVO" / "újcég");
  paths.set_company("\\ceg");
  EXPECT_EQ(paths.company, tmp.path() / "DIVAVO" / "ceg");
  // A name whose components climb above the program directory is rejected rather than resolved.
  EXPECT_THROW(paths.set_company("..\\..\\etc"), std::invalid_argument);
}

TEST(PathsMapping, ProgramPathsLandInTheInstallation) {
  TempDir tmp;
  const fs::path root = tmp.path() / "root";
  const fs::path year = root / "DIVAVO" / "KOKENYES" / "2024";
  fs::create_directories(year);
  touch(root / "OSA" / "osa3");
  touch(root / "IRSZAM.DBF");
  touch(root / "kpw");
  touch(root / "viewer" / "viewer");
  // Both spellings exist, so each DOS name below must pick the file with its own exact case.
  touch(root / "Param.dbf");
  touch(root / "param.dbf");
  touch(year / "OSAXML" / "sz  1234.xml");
  Paths paths;
  paths.root = root;
  paths.program = root / "DIVAVO";
  paths.year = year;

  const struct {
    std::string dos;
    fs::path expected;
  } cases[] = {
      {"\\VELORIN\\OSA\\osa3", root / "OSA" / "osa3"},
      {"\\velorin\\irszam.dbf", root / "IRSZAM.DBF"},
      {"C:\\velorin\\kpw.exe", root / "kpw"},
      {"\\VELORIN\\kpw", root / "kpw"},
      {"\\viewer\\viewer.exe", root / "viewer" / "viewer"},
      {"\\viewer\\viewer", root / "viewer" / "viewer"},
      {"\\VELORIN\\DIVAVO\\osalog.dbf", root / "DIVAVO" / "osalog.dbf"},
      {"\\velorin\\Param.dbf", root / "Param.dbf"},
      {"\\velorin\\param.dbf", root / "param.dbf"},
      // Missing components come out lower case, as new files are named.
      {"\\VELORIN\\ANYK\\NAV_J22\\X.xml", root / "anyk" / "nav_j22" / "x.xml"},
      {"\\VELORIN\\osateszt", root / "osateszt"},
      {"\\velorin\\list.com", root / "list.com"},
      // Relative paths are the year directory's.
      {"osaxml\\SZ  1234.XML", year / "OSAXML" / "sz  1234.xml"},
      {"gond.baj", year / "gond.baj"},
      {"d:sznyom.prn", year / "sznyom.prn"},
  };
  // The expected paths are compared exactly, including case, so each one also checks which
  // existing spelling was chosen.
  for (const auto& c : cases) EXPECT_EQ(map_path(paths, c.dos), c.expected) << c.dos;

  // A DOS path that climbs out through ".." throws, and so does find_path given the same escape
  // written with forward slashes.
  EXPECT_THROW(map_path(paths, "\\velorin\\..\\..\\etc\\passwd"), std::invalid_argument);
  EXPECT_THROW(find_path(root, "OSA/../../x"), std::invalid_argument);
}

}  // namespace
}  // namespace dz::app
