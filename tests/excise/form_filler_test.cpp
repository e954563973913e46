// The import offer (ANYK_IND) on a real installation: the explanation and
// the question, the form filler found through the `form_filler` setting or
// through its path file, and what the user is told when it cannot be
// started.
#include "excise/form_filler.h"

#include <filesystem>
#include <string>
#include <vector>

#include "returns_fixture.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

class FormFillerTest : public ReturnsTest {
 protected:
  fs::path file() const { return return_file("nav_j22", "abc0305.xml"); }
  std::vector<std::string> expected_arguments() const {
    return {"cmd:file.import " + fs::absolute(file()).string()};
  }
  // The lines of a screen from `row` down to the message row, trimmed, the
  // empty ones left out.
  static std::vector<std::string> lines_from(const RecordingTerminal::Shown& shown, int row) {
    std::vector<std::string> lines;
    for (; row < static_cast<int>(shown.rows.size()) - 1; ++row) {
      const std::string line(trim(shown.rows[row]));
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(FormFillerTest, ExplainsAndLeavesOnKilepes) {
  StandIn& filler = form_filler();
  s.kit.screen().write(5, 0, "a line that was here");
  s.kit.console().refresh();
  const std::string before = inst.terminal().row_text(5);
  type({key::kRight, key::kEnter});  // Kilépés
  ANYK_IND(s, file());
  EXPECT_TRUE(filler.calls().empty());
  const auto asked = inst.terminal().waited().back();
  EXPECT_EQ(asked.text(3, 2, 20), "ÁNYK program indítás"_cp);
  EXPECT_EQ(asked.text(6, 2, 6), "Import");
  EXPECT_EQ(asked.text(12, 2, 7), "Kilépés"_cp);
  EXPECT_EQ(asked.text(8, 2, 44), " a nyomtatvány automatikusan mentésre kerül."_cp);
  EXPECT_EQ(asked.text(13, 2, 30), " Kilépés ÁNYK indítása nélkül."_cp);
  EXPECT_EQ(asked.text(24, 0, 8), "ÁNYK-ba:"_cp);
  // Where the file was written, in full, for an import by hand too.
  EXPECT_EQ(lines_from(asked, 15),
            std::vector<std::string>(
                {std::string("Az importálandó fájl:"_cp), fs::absolute(file()).string()}));
  s.kit.console().refresh();
  EXPECT_EQ(inst.terminal().row_text(5), before);  // restored
}

TEST_F(FormFillerTest, TheSettingNamesTheStarter) {
  StandIn& filler = form_filler();
  type({key::kEnter});  // Import
  ANYK_IND(s, file());
  ASSERT_EQ(filler.calls().size(), 1u);
  EXPECT_EQ(filler.arguments()[0], expected_arguments());
  EXPECT_EQ(filler.calls()[0][0], "cwd=" + filler.program().parent_path().string());
  EXPECT_EQ(inst.terminal().suspended, 1);
}

// Without the setting, the path file in the root names the directory of
// the starter, which runs there.
TEST_F(FormFillerTest, ThePathFileNamesTheDirectory) {
  const fs::path dir = root() / "Form Filler";
  fs::create_directories(dir);
  StandIn filler(dir, "abevjava_start");
  write_bytes(root() / "abevjavapath.cfg", "abevjava.path = " + dir.string() + "\r\n");
  type({key::kEnter});
  ANYK_IND(s, file());
  ASSERT_EQ(filler.calls().size(), 1u);
  EXPECT_EQ(filler.arguments()[0], expected_arguments());
  EXPECT_EQ(filler.calls()[0][0], "cwd=" + dir.string());
}

// The user is told where the starter was looked for and which setting or
// file names it: the folder of this installation, never a drive of another
// system.
TEST_F(FormFillerTest, WhatTheUserIsToldWhenItCannotStart) {
  const std::string cfg = (root() / "abevjavapath.cfg").string();
  const std::string missing = (root() / "anyk" / "abevjava_start").string();
  const struct {
    const char* name;
    std::string setting;             // the form_filler setting
    const char* path_file;           // nullptr: none
    std::vector<std::string> lines;  // UTF-8, under the explanation
    const char* message;
  } cases[] = {
      {"no path file",
       "",
       nullptr,
       {"Az abevjavapath.cfg fájlt ebbe a mappába kell másolni:", root().string(),
        "vagy az ÁNYK indítóját a durezezi.ini form_filler sorában megadni."},
       "A fájl fellelési helye: ÁNYK - Szervíz - Névjegy"},
      {"an empty path file", "", "abevjava.path = \r\n", {cfg}, "Nem sikerült megnyitni!"},
      {"no starter there",
       "",
       "abevjava.path = /nowhere/abevjava\r\n",
       {"Az ÁNYK indítója nem található itt:", "/nowhere/abevjava/abevjava_start",
        "Ezt az abevjavapath.cfg adja; a durezezi.ini form_filler sora megadhat mást."},
       "Nem található az ÁNYK!"},
      {"the setting names none",
       missing,
       nullptr,
       {"Az ÁNYK indítója nem található itt:", missing,
        "Ezt a durezezi.ini form_filler sora adja meg."},
       "Nem található az ÁNYK!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    inst.terminal().messages.clear();
    s.settings.form_filler = c.setting;
    fs::remove(root() / "abevjavapath.cfg");
    if (c.path_file) write_bytes(root() / "abevjavapath.cfg", c.path_file);
    type({key::kEnter, key::kEnter});  // Import, the message
    ANYK_IND(s, file());
    EXPECT_TRUE(showed(utf8_to_cp852(c.message)));
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) lines.push_back(utf8_to_cp852(line));
    EXPECT_EQ(lines_from(inst.terminal().waited().back(), 19), lines);
  }
}

TEST_F(FormFillerTest, AFailingStarterIsReported) {
  const fs::path dir = root() / "anyk-program";
  fs::create_directories(dir);
  StandIn filler(dir, "abevjava_start", {.exit_code = 3, .message = "no java"});
  s.settings.form_filler = filler.program();
  type({key::kEnter, key::kEnter});
  ANYK_IND(s, file());
  EXPECT_TRUE(showed("Hiba: abevjava_start kilépési kód 3"_cp));
}

}  // namespace
}  // namespace dz::excise
