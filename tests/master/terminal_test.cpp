// The master data in the real program in a real terminal (tmux): a customer
// added through the menu, found again by a lower-case prefix of the name,
// and the customer list made into a PDF that holds the new name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text.h"
#include "setup/setup.h"
#include "support/customer_in_tmux.h"
#include "support/program_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::shell_output;
using dz::testing::Tmux;

TEST(MasterInATerminal, AddFindAndListACustomer) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  dz::testing::TempDir temp("dz-master-tmux");
  const fs::path dir = temp.path();
  dz::setup::Options options;
  options.root = dir / "root";
  options.year = 2024;
  options.programs_from = dz::testing::program_dir();
  const dz::setup::Installation inst = dz::setup::create_installation(options);

  Tmux t(dir);
  dz::testing::start_program(t, dir, inst);
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();

  ASSERT_NO_FATAL_FAILURE(dz::testing::add_and_find_customer(t));
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("Keresés   Vissza a menühöz")) << t.screen();
  t.keys("Escape");

  // Lista, into a PDF, in code order.
  ASSERT_TRUE(t.wait_for("Lista")) << t.screen();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("PDF-be")) << t.screen();
  t.keys("Right Enter");  // from "Képernyöre" to "PDF-be"
  ASSERT_TRUE(t.wait_for("Sorrend:")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Elkészült: ")) << t.screen();
  const fs::path pdf = inst.year / "torzsl.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = shell_output("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Zöld Zsófia"), std::string::npos) << text;
}

}  // namespace
