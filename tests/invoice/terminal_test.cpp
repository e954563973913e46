// Invoice entry in the real program in a real terminal (tmux): an invoice
// for a demo customer with two lines, confirmed, then asked for again by its
// number, which shows it as stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/setup.h"
#include "support/program_in_tmux.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using dz::testing::have_tmux;
using dz::testing::shell_output;
using dz::testing::Tmux;

TEST(InvoiceInATerminal, MakeAnInvoiceAndFindItByItsNumber) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  dz::testing::TempDir temp("dz-invoice-tmux");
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
  ASSERT_TRUE(t.wait_for(" Számlázás ")) << t.screen();

  // Forgalom opens first; Right goes on to Számlázás.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Right");
  ASSERT_TRUE(t.wait_for("Készítés, nyomtatás")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Felvitel")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("A00001")) << t.screen();
  // The answered question has left the message row.
  EXPECT_EQ(t.screen().find("Vissza a menühöz"), std::string::npos) << t.screen();
  t.keys("Enter Enter Enter");  // type, number, month
  t.keys("-l 1001");
  t.keys("Enter PageDown");
  ASSERT_TRUE(t.wait_for("Nagy István")) << t.screen();
  t.keys("-l 01");
  t.keys("Enter Enter Enter");
  t.keys("-l 2");
  t.keys("Enter");
  t.keys("-l 10");
  t.keys("Enter Enter Enter");
  t.keys("-l 3");
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("Jó:")) << t.screen();
  EXPECT_NE(t.screen().find("3900,00"), std::string::npos) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("Számla megjegyzés")) << t.screen();
  t.keys("C-w");
  ASSERT_TRUE(t.wait_for("Példány:")) << t.screen();
  t.keys("0 Enter");  // no copy
  ASSERT_TRUE(t.wait_for("Vissza a menühöz")) << t.screen();

  // The number typed again: printed again, as stored.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("A00002")) << t.screen();
  t.keys("Enter");
  t.keys("-l A00001");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Kinyomtatás")) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("Üvegpalack 0,5 l")) << t.screen();
  const std::string shown = t.screen();
  EXPECT_NE(shown.find("Bérfőzési díj"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Nagy István"), std::string::npos) << shown;
  // Only a stored invoice is shown: a number not stored says so.
  EXPECT_EQ(shown.find("Nincs ilyen számla!"), std::string::npos) << shown;
}

}  // namespace
