// The Windows build's kpw under Wine beside this machine's: the PDF of one
// list is the same from both, and printing without a print command sends
// the list to the Windows spooler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "report/list_file.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/wine.h"

namespace dz {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

class WineKpw : public ::testing::Test {
 protected:
  void SetUp() override {
    argv_ = wine_argv("kpw");
    if (!argv_) GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
    const char* bin = std::getenv("DUREZEZI_BIN");
    linux_kpw_ = (fs::path(bin != nullptr && *bin != '\0' ? bin : DUREZEZI_DEFAULT_BIN) / "kpw");
    ASSERT_TRUE(fs::exists(linux_kpw_)) << linux_kpw_;
  }

  ProgramResult windows_kpw(const std::vector<std::string>& args, Env env = {}) {
    std::vector<std::string> words = *argv_;
    words.insert(words.end(), args.begin(), args.end());
    env.emplace_back("WINEDEBUG", "-all");
    return run_program(words, dir_.path(), env);
  }

  std::optional<std::vector<std::string>> argv_;
  fs::path linux_kpw_;
  TempDir dir_{"wine_kpw"};
};

// Accents, box drawing, the pitches and a turned sheet: what the fonts,
// the code page and the page geometry of the two builds must agree on.
void write_list(const fs::path& dir) {
  ListFile f;
  f.open(dir, "lista");
  f.say(0, 0, "Árvíztűrő tükörfúrógép ŐŰőű"_cp);
  f.say(1, 0, "┌────┬────┐ │ ╔══╗ ░▒▓█"_cp);
  f.say(2, 0,
        std::string(escp::kCondensedOn) + std::string("Sűrített sor"_cp) +
            std::string(escp::kCondensedOff));
  f.say(3, 0, std::string(escp::kDoubleWidthOn) + "DUPLA");
  f.eject();
  f.write(escp::kLandscape);
  f.say(0, 40, "Fekvő lap: Összesen 1 295 Ft"_cp);
  f.close();
  fs::rename(dir / "lista.prn", dir / "lista");
}

TEST_F(WineKpw, MakesTheSamePdfAsTheLinuxOne) {
  write_list(dir_.path());
  const ProgramResult here = run_program(
      {linux_kpw_.string(), "/F\"Courier New\"", "/PDF", "/FILE", "\"lista\""}, dir_.path());
  ASSERT_EQ(here.status, 0) << here.err;
  fs::rename(dir_ / "lista.pdf", dir_ / "linux.pdf");
  // Installed in a folder whose name the ANSI code page cannot hold: the
  // font beside the program must still open.
  const fs::path installed = dir_ / "Főzde Ő";
  fs::create_directories(installed / "fonts");
  fs::copy_file((*argv_)[1], installed / "kpw.exe");
  fs::copy_file(fs::path((*argv_)[1]).parent_path() / "fonts" / "LiberationMono-Regular.ttf",
                installed / "fonts" / "LiberationMono-Regular.ttf");
  (*argv_)[1] = (installed / "kpw.exe").string();
  const ProgramResult there = windows_kpw({"/F\"Courier New\"", "/PDF", "/FILE", "\"lista\""});
  ASSERT_EQ(there.status, 0) << there.err;
  ASSERT_TRUE(fs::exists(dir_ / "lista.pdf"));

  const ProgramResult text = run_program({"pdftotext", "-layout", "lista.pdf", "-"}, dir_.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Árvíztűrő tükörfúrógép ŐŰőű"), std::string::npos) << text.out;
  EXPECT_EQ(text.out, run_program({"pdftotext", "-layout", "linux.pdf", "-"}, dir_.path()).out);
  // The document's details, its sheets, their sizes and the positions of
  // the words.
  auto boxes = [this](const std::string& pdf) {
    return run_program({"pdftotext", "-bbox", pdf, "-"}, dir_.path()).out;
  };
  EXPECT_EQ(boxes("lista.pdf"), boxes("linux.pdf"));
}

// A printer set up in Wine's registry whose port Wine's spooler settings
// send to a file: the list arrives there byte for byte, printer codes and
// all. A printer that is not there is named in the failure.
TEST_F(WineKpw, PrintsTheListRawThroughTheSpooler) {
  write_list(dir_.path());
  const fs::path spooled = dir_ / "spooled.prn";
  write_bytes(dir_ / "printer.reg",
              "REGEDIT4\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Print\\Environments\\"
              "Windows x64\\Drivers\\Version-3\\Generic / Text Only]\r\n"
              "\"Driver\"=\"wineps.drv\"\r\n"
              "\"Configuration File\"=\"wineps.drv\"\r\n"
              "\"Data File\"=\"generic.ppd\"\r\n"
              "\"Version\"=dword:00000003\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Print\\Printers\\"
              "Kpw teszt]\r\n"
              "\"Name\"=\"Kpw teszt\"\r\n"
              "\"Port\"=\"LPT3:\"\r\n"
              "\"Printer Driver\"=\"Generic / Text Only\"\r\n"
              "\"Print Processor\"=\"winprint\"\r\n"
              "\"Datatype\"=\"RAW\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Wine\\Printing\\Spooler]\r\n"
              "\"LPT3:\"=\"" +
                  spooled.string() + "\"\r\n");
  const ProgramResult set_up = run_program({(*argv_)[0], "reg", "import", "printer.reg"},
                                           dir_.path(), {{"WINEDEBUG", "-all"}});
  ASSERT_EQ(set_up.status, 0) << set_up.err;

  const ProgramResult printed = windows_kpw({"lista"}, {{"DUREZEZI_PRINTER", "Kpw teszt"}});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(read_bytes(spooled), read_bytes(dir_ / "lista"));
  EXPECT_FALSE(fs::exists(dir_ / "lista.pdf"));

  const ProgramResult missing =
      windows_kpw({"lista"}, {{"DUREZEZI_PRINTER", "Nincs ilyen nyomtató"}});
  EXPECT_EQ(missing.status, 1) << missing.out << missing.err;
  EXPECT_NE(missing.err.find("kpw: cannot open the printer Nincs ilyen nyomtató"),
            std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace dz
