// The Windows build of the program under Wine, in a terminal (tmux), on a
// demo installation in test mode that reports to the simulator on this
// machine over HTTPS by the machine's name: a demo invoice sent again from
// the management menu goes through WinHTTP and ends DONE in the log.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/field_text.h"
#include "session/settings.h"
#include "setup/setup.h"
#include "simulated_service.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/wine.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The statuses the log gave `number`, in their order, each with its message.
std::vector<std::string> logged_statuses(const fs::path& year, std::string_view number) {
  auto opened = dz::xbase::Table::open(year / "osalog", dz::xbase::Access::kShared);
  std::vector<std::string> statuses;
  if (!opened.table) return statuses;
  for (std::uint32_t r = 1; r <= opened.table->record_count(); ++r) {
    opened.table->go_to(r);
    if (dz::data::trimmed_text(*opened.table, "SZAMSZAM") == number)
      statuses.push_back(dz::data::trimmed_text(*opened.table, "ISTATUS") + " " +
                         dz::data::trimmed_text(*opened.table, "VMESSAGE"));
  }
  return statuses;
}

// Puts `cert` (PEM) among the trusted roots of the Wine prefix's machine
// store, as an administrator imports a simulator's certificate on Windows:
// the registry key named by its SHA-1, its "Blob" one serialized element
// holding the certificate (property 32).
bool trust_in_wine(const fs::path& cert, const fs::path& dir) {
  FILE* f = std::fopen(cert.c_str(), "r");
  if (f == nullptr) return false;
  X509* x = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  unsigned char* der = nullptr;
  const int size = x ? i2d_X509(x, &der) : -1;
  X509_free(x);
  if (size <= 0) return false;
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int hash_size = 0;
  EVP_Digest(der, static_cast<std::size_t>(size), hash, &hash_size, EVP_sha1(), nullptr);
  std::string blob;
  const auto dword = [&blob](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) blob += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  dword(32);
  dword(1);
  dword(static_cast<std::uint32_t>(size));
  blob.append(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_free(der);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name, bytes;
  for (unsigned int i = 0; i < hash_size; ++i) (name += kHex[hash[i] >> 4]) += kHex[hash[i] & 15];
  for (const char c : blob) {
    const auto b = static_cast<unsigned char>(c);
    if (!bytes.empty()) bytes += ',';
    (bytes += kHex[b >> 4]) += kHex[b & 15];
  }
  const fs::path reg = dir / "root.reg";
  std::ofstream(reg) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\SystemCertificates"
                        "\\Root\\Certificates\\"
                     << name << "]\n\"Blob\"=hex:" << bytes << "\n";
  const auto wine = wine_argv("durezezi");
  const std::string regedit =
      "env WINEDEBUG=-all '" + (*wine)[0] + "' regedit /S '" + reg.string() + "'";
  return std::system(regedit.c_str()) == 0;
}

TEST(WineOnline, ADemoInvoiceSentAgainOverHttpsEndsDone) {
  const std::optional<std::string> command = wine_command("durezezi");
  if (!command || !have_tmux())
    GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  SimulatedService sim;  // the demo's technical user
  TempDir temp("dz-wine-online");
  const fs::path dir = temp.path();
  dz::setup::Options options;
  options.root = dir / "root";
  options.year = 2024;
  options.demo_invoices = true;
  options.simulator_port = sim.port();
  if (const char* shared = std::getenv("DUREZEZI_SHARED"))
    options.schemas_from = fs::path(shared) / "schemas" / "osa";
  const dz::setup::Installation inst = dz::setup::create_installation(options);
  ASSERT_TRUE(trust_in_wine(sim.endpoint().ca_file, dir));
  // Schannel checks the certificate's name, so the service is asked by name;
  // Windows trusts only its certificate store, so no CA file is named.
  const fs::path settings = inst.root / std::string(dz::session::kSettingsFileName);
  std::string text = file_text(settings);
  text = dz::session::with_setting(
      text, "online_test_url",
      "https://localhost:" + std::to_string(sim.port()) + "/invoiceService/v3");
  text = dz::session::with_setting(text, "online_plain_local", "no");
  std::ofstream(settings, std::ios::binary) << text;

  const fs::path exit_file = dir / "exit", run = dir / "run.sh";
  std::ofstream(run) << "cd '" << inst.year.string() << "' || exit 1\n"
                     << "env -u DUREZEZI_ROOT " << *command << " " << inst.where << " "
                     << inst.year_text << "\necho $? > '" << exit_file.string() << "'\nsleep 60\n";
  Tmux t(dir, std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + run.string() + "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Nem DONE-s számlák: A00001,")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  // The bar's drop-downs, one after the other, up to the invoicing one.
  t.keys("Enter");
  for (int moves = 0; moves < 6 && t.screen().find("5  OSA kezelés  Teszt") == std::string::npos;
       ++moves) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    if (t.screen().find("5  OSA kezelés  Teszt") == std::string::npos) t.keys("Right");
  }
  ASSERT_TRUE(t.wait_for("5  OSA kezelés  Teszt")) << t.screen();
  t.keys("5");
  ASSERT_TRUE(t.wait_for("6  Küldés ismétlése")) << t.screen();
  t.keys("6");
  ASSERT_TRUE(t.wait_for("Beírta az üzemzavar végét:")) << t.screen();
  t.keys("Left Enter");
  ASSERT_TRUE(t.wait_for("Számlaszám:")) << t.screen();
  t.keys("-l A00001");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Feldolgozva."))
      << t.screen() << "\n"
      << ::testing::PrintToString(logged_statuses(inst.year, "A00001"));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Kész.")) << t.screen();
  t.keys("Enter");
  for (int level = 0; level < 6 && !fs::exists(exit_file); ++level) {
    t.keys("Escape");
    t.wait_until([&] { return fs::exists(exit_file); });
  }
  ASSERT_TRUE(fs::exists(exit_file)) << t.screen();
  std::string code;
  std::ifstream(exit_file) >> code;
  EXPECT_EQ(code, "0");

  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  const dz::navsim::Transaction sent = sim.simulator().transactions()[0];
  EXPECT_EQ(sent.invoice_number, "A00001");
  EXPECT_EQ(sent.operation, "CREATE");
  EXPECT_EQ(sent.rejection, "");
  const std::vector<std::string> statuses = logged_statuses(inst.year, "A00001");
  ASSERT_FALSE(statuses.empty());
  EXPECT_TRUE(statuses.back().starts_with("DONE")) << ::testing::PrintToString(statuses);
}

}  // namespace
