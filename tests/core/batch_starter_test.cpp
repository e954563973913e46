// Batch files as outside programs on Windows (a form filler's starter is
// one): each word reaches the batch file whole, and a word the command
// interpreter would expand or split is refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/process.h"
#include "core/utf8_path.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Makes an empty file named by each of its arguments, in its working
// directory, and ends with exit status 7.
constexpr std::string_view kStarter =
    "@echo off\r\n"
    ":next\r\n"
    "if \"%~1\"==\"\" goto done\r\n"
    "type nul > \"%~1\"\r\n"
    "shift\r\n"
    "goto next\r\n"
    ":done\r\n"
    "exit /b 7\r\n";

class BatchStarter : public ::testing::Test {
 protected:
  // The batch file `name` in `folder` of the scratch directory, run there.
  ProcessOptions starter(const std::string& folder, const std::string& name) {
    const fs::path dir = tmp_.path() / utf8_path(folder);
    fs::create_directories(dir);
    testing::write_bytes(dir / utf8_path(name), kStarter);
    ProcessOptions options;
    options.program = dir / utf8_path(name);
    options.working_dir = dir;
    return options;
  }
  // What the directory holds besides its batch file.
  static std::set<std::string> made(const ProcessOptions& options) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(options.working_dir))
      if (entry.path() != options.program) names.insert(path_utf8(entry.path().filename()));
    return names;
  }

  TempDir tmp_{"batch-starter"};
};

TEST_F(BatchStarter, EveryWordArrivesWhole) {
  const std::vector<std::string> words = {"kész fájl őrlő.xml", "a & b (c) [d].txt",
                                          "semicolon; comma, equals=.txt"};
  for (const std::string name : {"start.bat", "ÁNYK indító.CMD"}) {
    SCOPED_TRACE(name);
    ProcessOptions options = starter(name + " dir", name);
    options.args = words;
    const ProcessResult result = run_process(options);
    EXPECT_EQ(result.status, ProcessResult::Status::kExited);
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(made(options), std::set<std::string>(words.begin(), words.end()));
  }
}

TEST_F(BatchStarter, RefusesWhatTheInterpreterWouldExpandOrSplit) {
  const struct {
    std::string folder;
    std::string word;
  } cases[] = {
      {"percent", "100%.txt"},     {"variable", "%PATH%.txt"},
      {"quote", "say \"hi\".txt"}, {"bang", "hi!.txt"},
      {"caret", "a^b.txt"},        {"cr", "a\rb.txt"},
      {"lf", "a\nb.txt"},          {"zero", std::string("a\0b.txt", 7)},
      {"50% off", "plain.txt"},  // the batch file's own path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ProcessOptions options = starter(c.folder, "start.bat");
    options.args = {"ran.txt", c.word};
    const ProcessResult result = run_process(options);
    EXPECT_EQ(result.status, ProcessResult::Status::kRefused);
    EXPECT_TRUE(made(options).empty());
  }
}

}  // namespace
}  // namespace dz
