#include "report/list_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "support/file_bytes.h"
#include "support/linux_only.h"
#include "support/temp_dir.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

class ListFileTest : public ::testing::Test {
 protected:
  std::string contents(const std::string& name) const { return testing::read_bytes(dir_ / name); }

  testing::TempDir temp_{"list_file_test"};
  const fs::path dir_ = temp_.path();
};

struct PositionCase {
  const char* name;
  std::function<void(ListFile&)> write;
  std::string bytes;
  int row;
  int col;
};

TEST_F(ListFileTest, PositionsLikeACharacterPrinter) {
  using namespace std::string_literals;
  const std::vector<PositionCase> cases = {
      {"text at the origin", [](ListFile& f) { f.say(0, 0, "abc"); }, "abc", 0, 3},
      {"lower rows by line ends, columns by blanks", [](ListFile& f) { f.say(2, 4, "x"); },
       "\r\n\r\n    x", 2, 5},
      {"further right on the same row",
       [](ListFile& f) {
         f.say(1, 3, "a");
         f.say(1, 4, "b");
         f.say(1, 7, "c");
       },
       "\r\n   ab  c", 1, 8},
      {"left on the same row returns the carriage",
       [](ListFile& f) {
         f.say(1, 5, "a");
         f.say(1, 2, "b");
       },
       "\r\n     a\r  b", 1, 3},
      {"a row above starts a new page counted from 0",
       [](ListFile& f) {
         f.say(3, 0, "a");
         f.say(1, 2, "b");
       },
       "\r\n\r\n\r\na\x0C\r\n  b", 1, 3},
      {"eject ends the page",
       [](ListFile& f) {
         f.say(2, 1, "a");
         f.eject();
         f.say(0, 0, "b");
       },
       "\r\n\r\n a\x0C"
       "b",
       0, 1},
      {"control strings take no column",
       [](ListFile& f) {
         f.say(0, 0, std::string(escp::kCondensedOn) + "ab" + std::string(escp::kEliteOn));
         f.write(escp::kDuplexOn);
         f.say(0, 5, "c");
       },
       "\x0F"
       "ab\x1BM\x1BoV   c",
       0, 6},
      {"negative positions count as 0", [](ListFile& f) { f.say(-1, -3, "x"); }, "x", 0, 1},
      {"line ends, tabs and form feeds inside a text move the position",
       [](ListFile& f) {
         f.write("ab\r\ncd\tx");
         f.say(1, 10, "y");
       },
       "ab\r\ncd\tx y", 1, 11},
      {"code page 852 bytes go out as they are",
       [](ListFile& f) { f.say(0, 1, "Bérfőzető ─│"_cp); }, " "s + std::string("Bérfőzető ─│"_cp),
       0, 13},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListFile file;
    file.open(dir_, "lista");
    c.write(file);
    EXPECT_EQ(file.row(), c.row);
    EXPECT_EQ(file.col(), c.col);
    file.close();
    EXPECT_EQ(contents("lista.prn"), c.bytes);
  }
}

TEST_F(ListFileTest, ReplacesTheListOfTheSameNameInAnyCase) {
  std::ofstream(dir_ / "FOZLIS.PRN") << "old upper";
  std::ofstream(dir_ / "fozlis.prn") << "old lower";
  std::ofstream(dir_ / "fozlis2.prn") << "other";
  ListFile file;
  file.open(dir_, "FOZLIS");
  file.say(0, 0, "new");
  file.close();
  EXPECT_EQ(file.path(), dir_ / "fozlis.prn");
  EXPECT_EQ(contents("fozlis.prn"), "new");
  EXPECT_EQ(contents("fozlis2.prn"), "other");
  // The names as the directory holds them: where case is ignored, both
  // spellings find the one file.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"fozlis.prn", "fozlis2.prn"}));

  file.open(dir_, "hiba.prn");
  file.close();
  EXPECT_EQ(file.path(), dir_ / "hiba.prn");
}

TEST_F(ListFileTest, FailuresAreReportedNotSwallowed) {
  ListFile missing_dir;
  EXPECT_THROW(missing_dir.open(dir_ / "nincs", "lista"), ListFileError);
  EXPECT_THROW(missing_dir.say(0, 0, "x"), ListFileError);

  // A full disk shows only when the buffered bytes are flushed.
  DZ_SKIP_ON_WINDOWS("a full disk is Linux's /dev/full");
  fs::create_symlink("/dev/full", dir_ / "tele.prn");
  ListFile full;
  full.open(dir_, "tele");
  full.say(0, 0, std::string(100, 'x'));
  EXPECT_THROW(full.close(), ListFileError);
}

struct ScanCase {
  const char* name;
  std::string bytes;
  std::vector<std::pair<PrinterCode::Kind, std::string>> codes;
};

TEST(PrinterCodeScanner, SplitsTextFromCodesAndSwallowsEscapeParameters) {
  using K = PrinterCode::Kind;
  using namespace std::string_literals;
  const std::vector<ScanCase> cases = {
      {"the list control strings",
       "\x0F\x12\x0E\x14\x1BM\x1BP\x1BoV\x1BoS\x1BoL\x1BoP\r\n\x0C\t"s,
       {{K::kCondensedOn, "\x0F"},
        {K::kCondensedOff, "\x12"},
        {K::kDoubleWidthOn, "\x0E"},
        {K::kDoubleWidthOff, "\x14"},
        {K::kEliteOn, "\x1BM"},
        {K::kPicaOn, "\x1BP"},
        {K::kDuplexOn, "\x1BoV"},
        {K::kDuplexOff, "\x1BoS"},
        {K::kLandscape, "\x1BoL"},
        {K::kPortrait, "\x1BoP"},
        {K::kCarriageReturn, "\r"},
        {K::kLineFeed, "\n"},
        {K::kFormFeed, "\x0C"},
        {K::kTab, "\t"}}},
      {"text runs include code page 852 letters and box drawing",
       "ab \xA0\xC4\xB3\x1BMc"s,
       {{K::kText, "ab \xA0\xC4\xB3"}, {K::kEliteOn, "\x1BM"}, {K::kText, "c"}}},
      {"parameters are never text",
       "\x1B!\x04"
       "A\x1B(U\x01\x00\x0A"
       "B\x1BK\x02\x00\x41\x42"
       "C\x1B\x44\x08\x10\x00"
       "D"s,
       {{K::kOther, "\x1B!\x04"},
        {K::kText, "A"},
        {K::kOther, "\x1B(U\x01\x00\x0A"s},
        {K::kText, "B"},
        {K::kOther, "\x1BK\x02\x00\x41\x42"s},
        {K::kText, "C"},
        {K::kOther, "\x1B\x44\x08\x10\x00"s},
        {K::kText, "D"}}},
      {"a cut-off sequence and stray control bytes",
       "x\x07\x7Fy\x1B"s,
       {{K::kText, "x"},
        {K::kOther, "\x07"},
        {K::kOther, "\x7F"},
        {K::kText, "y"},
        {K::kOther, "\x1B"}}},
      {"an escape whose data run past the end",
       "\x1BK\xFF\x00zz"s,
       {{K::kOther, "\x1BK\xFF\x00zz"s}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterCodeScanner scanner(c.bytes);
    std::vector<std::pair<K, std::string>> got;
    PrinterCode code;
    while (scanner.next(code)) got.emplace_back(code.kind, std::string(code.bytes));
    EXPECT_EQ(got, c.codes);
  }
}

}  // namespace
}  // namespace dz
