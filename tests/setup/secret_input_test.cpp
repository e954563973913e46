// The technical user's secrets typed at a console (tmux) do not show on the
// screen, on Linux and for the Windows set-up under Wine, and are stored;
// the reason of a restore typed right after does show, so the console does
// echo what is not secret, and its accents reach the restore history whole.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/text.h"
#include "data/field_text.h"
#include "online/crypto.h"
#include "online/technical_user.h"
#include "session/setting_value.h"
#include "session/settings.h"
#include "setup/setup.h"
#include "setup/year_archive.h"
#include "support/file_bytes.h"
#include "support/program_dir.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/wine.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

constexpr const char* kSecrets[] = {"Titok-Jelszo-77", "alairo-kulcs-77", "csere-kulcs-77"};
constexpr const char* kReason = "Visszaállítás próbája";

// Runs `command` (the set-up as a shell's words) on a new installation in a
// terminal: --technical-user with the three secrets typed, then a restore
// whose reason is typed. Checks the screen and what was stored.
void type_secrets_and_a_reason(const std::string& command) {
  TempDir tmp("dz-secret-input");
  Options options;
  options.root = tmp.path() / "root";
  options.year = 2024;
  options.demo_data = false;
  const Installation inst = create_installation(options);
  const fs::path secret_folder = tmp.path() / "secrets";
  const fs::path ini = inst.root / std::string(session::kSettingsFileName);
  write_bytes(ini, session::with_setting(read_bytes(ini), session::kTechnicalUserFolderKey,
                                         secret_folder.string()));
  const fs::path archive =
      save_year({inst.root, inst.company_dir_name, inst.year_text}, tmp.path() / "saved.tar.gz");

  const fs::path script = tmp.path() / "run.sh";
  const fs::path exits = tmp.path() / "exits";
  std::ofstream(script) << "cd '" << tmp.path().string() << "' || exit 1\n"
                        << command << " root --technical-user 01 --login tesztelo01\n"
                        << "echo $? >> exits\n"
                        << command << " restore root " << inst.company_dir_name << " "
                        << inst.year_text << " saved.tar.gz --user 01\n"
                        << "echo $? >> exits\nsleep 60\n";
  Tmux t(tmp.path(), std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + script.string() + "'\"");
  const char* prompts[] = {"password:", "signing key:", "exchange key:"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t.wait_for(prompts[i])) << t.screen();
    t.keys(std::string("-l '") + kSecrets[i] + "'");
    t.keys("Enter");
  }
  ASSERT_TRUE(t.wait_for("Reason for the restore:")) << t.screen();
  t.keys(std::string("-l '") + kReason + "'");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_until([&] { return read_bytes(exits) == "0\n0\n"; }))
      << read_bytes(exits) << t.screen();

  const std::string screen = t.screen();
  for (const char* secret : kSecrets) EXPECT_EQ(screen.find(secret), std::string::npos) << screen;
  EXPECT_NE(screen.find(kReason), std::string::npos) << screen;
  const std::optional<online::TechnicalUserSecrets> kept =
      online::read_secrets(secret_folder / "technical-user-01.txt");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->password_hash, online::sha512_hex(kSecrets[0]));
  EXPECT_EQ(kept->signing_key, kSecrets[1]);
  EXPECT_EQ(kept->exchange_key, kSecrets[2]);
  auto history = xbase::Table::open(inst.program / "mentes.dbf", xbase::Access::kShared);
  ASSERT_TRUE(history.table) << history.message;
  history.table->go_top();
  EXPECT_EQ(data::trimmed_text(*history.table, "VISSZOKA"), utf8_to_cp852(kReason));
}

TEST(SecretInput, SecretsTypedInATerminalAreNotShown) {
  if (!have_tmux()) GTEST_SKIP() << "no tmux";
  type_secrets_and_a_reason("'" + (program_dir() / "durezezi-setup").string() + "'");
}

TEST(WineSetupSecretInput, SecretsTypedInAWindowsConsoleAreNotShown) {
  const std::optional<std::string> command = wine_command("durezezi-setup");
  if (!command || !have_tmux())
    GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  type_secrets_and_a_reason(*command);
}

}  // namespace
}  // namespace dz::setup
