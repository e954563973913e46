// The print queue in a real terminal (tmux), with no viewer set and a print
// command that is not installed: a list still becomes a PDF and the user is
// told where it is, printing says which setting names the missing command,
// and deleting a list asks first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "setup/setup.h"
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
  std::ofstream(inst.root / "durezezi.ini", std::ios::app) << "print_command = nincs-nyomtato\n";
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
  const std::string open_the_list = "1 Enter";

  t.keys(open_the_list);
  ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
  EXPECT_NE(t.screen().find("Nyomtatóra   Képernyöre   Törlés   Pdf-be"), std::string::npos)
      << t.screen();
  t.keys("Right Right Enter");
  const fs::path pdf = inst.year / "fozlis.pdf";
  ASSERT_TRUE(t.wait_for("Elkészült: " + pdf.string())) << t.screen();
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(inst.year / "fozlis"));
  t.keys("Enter");

  t.keys(open_the_list);
  ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("A durezezi.ini print_command parancsa nem indítható: nincs-nyomtato"))
      << t.screen();
  EXPECT_EQ(t.screen().find("kpw"), std::string::npos) << t.screen();
  t.keys("Enter");

  // Törlés asks, with Nem first; Nem keeps the list, Igen deletes it.
  for (const char* answer : {"Enter", "Left Enter"}) {
    t.keys(open_the_list);
    ASSERT_TRUE(t.wait_for("Pdf-be")) << t.screen();
    t.keys("Right Enter");
    ASSERT_TRUE(t.wait_for("Biztosan törölni akarja:")) << t.screen();
    t.keys(answer);
    const bool kept = std::string(answer) == "Enter";
    ASSERT_TRUE(t.wait_until([&] {
      return t.screen().find("Biztosan törölni akarja:") == std::string::npos &&
             fs::exists(list) == kept;
    })) << answer << "\n" << t.screen();
  }
}

}  // namespace
