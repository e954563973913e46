// The print queue in a real terminal (tmux), with no viewer set and a print
// command that is not installed: a list still becomes a PDF and the user is
// told where it is, printing says which setting names the missing command,
// and deleting a list asks first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "session/settings.h"
#include "setup/setup.h"
#include "support/file_bytes.h"
#include "support/program_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::Tmux;

TEST(PrintQueueTerminalTest, PdfWithoutAViewerAMissingPrintCommandAndAnAskedDeletion) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // A short directory, so that the PDF's whole path fits the message row.
  dz::testing::TempDir temp("dzq");
  dz::setup::Options options;
  options.root = temp / "r";
  options.year = 2024;
  options.demo_data = false;
  const dz::setup::Installation inst = dz::setup::create_installation(options);
  const fs::path ini = inst.root / std::string(dz::session::kSettingsFileName);
  const std::string settings = dz::testing::read_bytes(ini);
  dz::testing::write_bytes(ini,
                           dz::session::with_setting(settings, "print_command", "nincs-nyomtato"));
  const fs::path list = inst.year / "fozlis.prn";
  std::ofstream(list, std::ios::binary) << "Cefre lista\r\n\f";

  Tmux t(temp.path());
  dz::testing::start_program(t, temp.path(), inst);
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Segédletek ")) << t.screen();
  // The Segédletek drop-down stays open between the queue's turns; from it,
  // Listák kezelése, the list, and the question about it.
  t.keys("Home Right Right Right Right Enter");
  ASSERT_TRUE(t.wait_for("Listák kezelése")) << t.screen();
  // The queue flushes the keyboard as it opens, so the list is chosen once
  // it shows.
  const auto open_the_list = [&t] {
    t.keys("1");
    ASSERT_TRUE(t.wait_for("E l ö z ö   m e n ü")) << t.screen();
    t.keys("Enter");
  };

  open_the_list();
  ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
  EXPECT_NE(t.screen().find("Nyomtatóra   Képernyöre   Törlés   Pdf-be"), std::string::npos)
      << t.screen();
  t.keys("Right Right Enter");
  const fs::path pdf = inst.year / "fozlis.pdf";
  ASSERT_TRUE(t.wait_for("Elkészült: " + pdf.string())) << t.screen();
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(inst.year / "fozlis"));
  t.keys("Enter");

  open_the_list();
  ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("A durezezi.ini print_command parancsa nem indítható: nincs-nyomtato"))
      << t.screen();
  EXPECT_EQ(t.screen().find("kpw"), std::string::npos) << t.screen();
  t.keys("Enter");

  // Törlés asks, with Nem first; Nem keeps the list, Igen deletes it.
  for (const char* answer : {"Enter", "Left Enter"}) {
    open_the_list();
    ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
    t.keys("Right Enter");
    ASSERT_TRUE(t.wait_for("Biztosan törölni akarja:")) << t.screen();
    t.keys(answer);
    const bool kept = std::string(answer) == "Enter";
    ASSERT_TRUE(t.wait_until([&] {
      return t.screen().find("Biztosan törölni akarja:") == std::string::npos &&
             fs::exists(list) == kept;
    })) << answer
        << "\n"
        << t.screen();
  }
}

}  // namespace
