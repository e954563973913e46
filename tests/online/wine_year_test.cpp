// A distillery's year on Windows, under Wine: the Windows set-up makes a
// demo installation in test mode that reports to the simulator on this
// machine over HTTPS by the machine's name; the Windows program, in a
// terminal (tmux), sends a demo invoice again from the management menu
// through WinHTTP until the log says DONE, and makes the invoice list into
// a PDF through the kpw.exe the set-up installed; then the set-up saves the
// year and restores it over the later work, byte for byte.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/field_text.h"
#include "session/settings.h"
#include "simulated_service.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/tmux.h"
#include "support/tree_snapshot.h"
#include "support/wine.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
using namespace dz::testing;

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

// The installation the Windows set-up made under `dir`: its year folder,
// the company's folder name and the start parameter the set-up told.
struct MadeYear {
  fs::path root, year;
  std::string company, where;
};

MadeYear made_year(const fs::path& root, const std::string& told) {
  MadeYear made;
  made.root = root;
  for (const auto& entry : fs::directory_iterator(root / "DIVAVO"))
    if (entry.is_directory()) made.company = entry.path().filename().string();
  made.year = root / "DIVAVO" / made.company / "2024";
  const std::string start = "with: durezezi ";
  if (const std::size_t at = told.find(start); at != std::string::npos)
    made.where =
        told.substr(at + start.size(), told.find(' ', at + start.size()) - at - start.size());
  return made;
}

TEST(WineYear, SetUpSendAnInvoiceAgainListItToPdfAndSaveTheYear) {
  const std::optional<std::vector<std::string>> setup = wine_argv("durezezi-setup");
  const std::optional<std::string> command = wine_command("durezezi");
  if (!setup || !command || !have_tmux())
    GTEST_SKIP() << "no Windows build under Wine (scripts/test-windows.sh)";
  SimulatedService sim;  // the demo's technical user
  TempDir temp("dz-wine-year");
  const fs::path dir = temp.path();
  // Wine takes the test's folder for the current one, so the set-up is
  // given names relative to it.
  const auto run_setup = [&](std::vector<std::string> args) {
    args.insert(args.begin(), setup->begin(), setup->end());
    return run_program(args, dir, {{"WINEDEBUG", "-all"}});
  };
  const ProgramResult made =
      run_setup({"pálinka", "--year", "2024", "--simulator", std::to_string(sim.port())});
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const MadeYear inst = made_year(dir / "pálinka", made.out);
  ASSERT_TRUE(fs::is_directory(inst.year)) << made.out;
  ASSERT_FALSE(inst.where.empty()) << made.out;
  EXPECT_TRUE(fs::exists(inst.root / "kpw.exe")) << made.out;

  ASSERT_TRUE(trust_in_wine(sim.endpoint().ca_file, dir));
  // Schannel checks the certificate's name, so the service is asked by name;
  // Windows trusts only its certificate store, so no CA file is named.
  const fs::path settings = inst.root / std::string(dz::session::kSettingsFileName);
  std::string text = read_bytes(settings);
  text = dz::session::with_setting(
      text, "online_test_url",
      "https://localhost:" + std::to_string(sim.port()) + "/invoiceService/v3");
  text = dz::session::with_setting(text, "online_plain_local", "no");
  write_bytes(settings, text);

  const fs::path exit_file = dir / "exit", run = dir / "run.sh";
  write_year_script(run, *command, inst.year, inst.where, "2024", exit_file);
  Tmux t(dir, std::chrono::seconds(60));  // Wine starts slowly
  t.tmux("new-session -d -s dz -x 80 -y 25 \"sh '" + run.string() + "'\"");
  ASSERT_TRUE(t.wait_for("A feldolgozás dátuma: ")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Nem DONE-s számlák: A00001,")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(" Törzsadatok ")) << t.screen();
  // The bar's first drop-down, then the next one: invoicing.
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Főzés adatok")) << t.screen();
  t.keys("Right");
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

  // The invoice list of the whole year, one row each, into a PDF.
  ASSERT_TRUE(t.wait_for("6  Küldés ismétlése")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_until([&] {
    const std::string screen = t.screen();
    return screen.find("Küldés ismétlése") == std::string::npos &&
           screen.find("2  Számla lista") != std::string::npos;
  })) << t.screen();
  t.keys("2");
  ASSERT_TRUE(t.wait_for("PDF-be")) << t.screen();
  t.keys("Right Enter");
  ASSERT_TRUE(t.wait_for("Adott hónapok")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Egysoros")) << t.screen();
  t.keys("Enter");
  t.keys("01 Enter 12 Enter Enter");
  // The message that tells where the PDF is, or what kpw.exe said.
  ASSERT_TRUE(t.wait_until([&] {
    const std::string screen = t.screen();
    return screen.find("Elkészült: ") != std::string::npos ||
           screen.find("Hiba: ") != std::string::npos;
  })) << t.screen();
  ASSERT_NE(t.screen().find("Elkészült: "), std::string::npos) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_until([&] { return t.screen().find("Elkészült: ") == std::string::npos; }))
      << t.screen();
  t.keys("Escape");  // the drop-down
  ASSERT_TRUE(t.wait_until([&] { return t.screen().find("Számla lista") == std::string::npos; }))
      << t.screen();
  t.keys("Escape");  // the bar: the program ends
  ASSERT_TRUE(t.wait_until([&] { return fs::exists(exit_file); })) << t.screen();
  EXPECT_EQ(written_exit_status(exit_file), "0");

  ASSERT_EQ(sim.simulator().transactions().size(), 1u);
  const dz::navsim::Transaction sent = sim.simulator().transactions()[0];
  EXPECT_EQ(sent.invoice_number, "A00001");
  EXPECT_EQ(sent.operation, "CREATE");
  EXPECT_EQ(sent.rejection, "");
  const std::vector<std::string> statuses = logged_statuses(inst.year, "A00001");
  ASSERT_FALSE(statuses.empty());
  EXPECT_TRUE(statuses.back().starts_with("DONE")) << ::testing::PrintToString(statuses);
  const fs::path pdf = inst.year / "napili.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const ProgramResult list = run_program({"pdftotext", "-layout", pdf.string(), "-"}, dir);
  ASSERT_EQ(list.status, 0) << "pdftotext (poppler-utils) is needed: " << list.err;
  EXPECT_NE(list.out.find("A00001"), std::string::npos) << list.out;

  // The year as the program left it, saved; the work of the days after;
  // the saved year back.
  const auto saved = snapshot(inst.year);
  const ProgramResult save = run_setup({"save", "pálinka", inst.company, "2024", "év vége.tar.gz"});
  ASSERT_EQ(save.status, 0) << save.out << save.err;
  const fs::path log = dz::xbase::resolve_file_name(inst.year / "osalog.dbf");
  write_bytes(log, read_bytes(log) + "later");
  write_bytes(inst.year / "later.prn", "later");
  const ProgramResult restore = run_setup({"restore", "pálinka", inst.company, "2024",
                                           "év vége.tar.gz", "--user", "01", "--reason", "próba"});
  ASSERT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_EQ(snapshot(inst.year), saved);
}

}  // namespace
