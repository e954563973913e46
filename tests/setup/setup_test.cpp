/*
 * Builds installations with create_installation and checks what lands on disk. The SetupTest suite
 * creates one installation for the year 2023 before its first test and deletes it after the last;
 * its tests only open its tables, through helpers that open each table exclusively and read
 * trimmed text or decimal fields. They check the table structures against the catalogue, the
 * records the program reads at start, the VAT codes, the master data, the season of jobs and the
 * indexes. The standalone tests make installations of their own to check that a non-empty root is
 * refused, that bad options leave no trace, and which programs are copied from a build directory.
 */
#include "setup/setup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "register/job_state.h"
#include "session/paths.h"
#include "session/settings.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;

using dz::testing::read_bytes;
using dz::testing::snapshot;
using dz::testing::TempDir;

// resolve_file_name turns the path into the name to open. A failed open is recorded as a test
// failure, but the result's table is still returned, so callers check it before use.
std::unique_ptr<xbase::Table> open(const fs::path& dbf) {
  auto opened = xbase::Table::open(xbase::resolve_file_name(dbf), xbase::Access::kExclusive);
  EXPECT_EQ(opened.status, xbase::OpenStatus::kOk) << dbf << ": " << opened.message;
  return std::move(opened.table);
}

std::string text(const xbase::Table& t, std::string_view field) {
  // std::get throws std::bad_variant_access if the field does not hold text, which fails the test.
  return std::string(trim(std::get<std::string>(t.get(field))));
}

Decimal number(const xbase::Table& t, std::string_view field) {
  return std::get<Decimal>(t.get(field));
}

// A private person's tax identifier: ten digits, the first an 8, the last
// the sum of the first nine each times its place, modulo 11.
bool personal_tax_id_valid(std::string_view id) {
  if (id.size() != 10 || id[0] != '8' ||
      !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // Example: for 8123456786 the weighted sum is 8·1+1·2+2·3+3·4+4·5+5·6+6·7+7·8+8·9 = 248, and 248
  // mod 11 = 6, which is the last digit. A sum whose remainder is 10 matches no digit, so such an
  // identifier is rejected.
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (i + 1) * (id[i] - '0');
  return sum % 11 == id[9] - '0';
}

// Every record of a table by the trimmed value of one field.
std::map<std::string, std::uint32_t> records_by(xbase::Table& t, std::string_view field) {
  // Later records overwrite earlier ones that have the same value, so the map holds one record
  // number per distinct value, and its size falls below the record count when values repeat.
  std::map<std::string, std::uint32_t> found;
  for (t.go_top(); !t.eof(); t.skip()) found[text(t, field)] = t.recno();
  return found;
}

class SetupTest : public ::testing::Test {
 protected:
  // The installation is built once for the whole suite and deleted in TearDownTestSuite; later
  // tests see the same files, so no test may change them.
  static void SetUpTestSuite() {
    tmp_ = new TempDir;
    Options options;
    options.root = tmp_->path() / "velorin";
    options.year = 2023;
    options.access_code = "Titok123";
    // When DUREZEZI_SHARED is set, the schemas are taken from its schemas/osa folder, and
    // TheProgramFindsWhatItReadsAtStart then checks that they were installed.
    if (const char* shared = std::getenv("DUREZEZI_SHARED"))
      options.schemas_from = fs::path(shared) / "schemas" / "osa";
    install_ = new Installation(create_installation(options));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete tmp_;
  }
  static const Installation& install() { return *install_; }

  static TempDir* tmp_;
  static Installation* install_;
};
TempDir* SetupTest::tmp_ = nullptr;
Installation* SetupTest::install_ = nullptr;

TEST_F(SetupTest, EveryTableHasItsCatalogueStructure) {
  // The year directory is root/DIVAVO/<company directory>/2023.
  EXPECT_EQ(install().year, install().root / "DIVAVO" / install().company_dir_name / "2023");
  EXPECT_EQ(install().where, "00101");
  int year_tables = 0;
  for (const data::TableSpec& def : data::catalogue()) {
    // Only tables checked at start are compared, and the home decides whether a table lives in the
    // year directory or in the program directory.
    if (!def.checked_at_start) continue;
    const fs::path dir = def.home == data::Home::kYear ? install().year : install().program;
    SCOPED_TRACE(def.name);
    auto table = open(dir / (def.name + ".dbf"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->structure(), *data::wanted_structure(def.name));
    year_tables += def.home == data::Home::kYear;
  }
  // Eleven of the checked tables live in the year directory.
  EXPECT_EQ(year_tables, 11);
  // The template the start-up copies into a year.
  EXPECT_EQ(open(install().program / "osalog.dbf")->structure(), *data::wanted_structure("osalog"));

  // The movement tables start empty (the register holds the demo's season);
  // the tax table with its opening record.
  for (const char* empty : {"szamla", "tetel", "log", "zvevo", "osalog"})
    EXPECT_EQ(open(install().year / (std::string(empty) + ".dbf"))->record_count(), 0u) << empty;
  // The tax table holds a single opening record, dated the first day of the installation's year.
  auto tax = open(install().year / "adoelsz.dbf");
  ASSERT_EQ(tax->record_count(), 1u);
  tax->go_top();
  EXPECT_EQ(std::get<Date>(tax->get("ADODATUM")), *Date::from_ymd(2023, 1, 1));
}

TEST_F(SetupTest, TheProgramFindsWhatItReadsAtStart) {
  // The directories as a session started in the year finds them.
  const auto paths = session::session_paths(install().year);
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->root, install().root);

  auto param = open(install().root / "param.dbf");
  ASSERT_EQ(param->record_count(), 1u);
  param->go_top();
  EXPECT_EQ(text(*param, "US"), "01");
  EXPECT_FALSE(text(*param, "AZON").empty());
  EXPECT_EQ(text(*param, "NYPORT"), "W");
  EXPECT_EQ(text(*param, "KEPMER"), "");
  // field_index is negative for a missing field, so every field the program reads from param must
  // be present.
  for (const std::string& field : data::table_spec("param").fields_read)
    EXPECT_GE(param->field_index(field), 0) << field;

  auto rights = open(install().root / (std::string(kProgramTable) + ".dbf"));
  const auto rows = records_by(*rights, "PRGNEV");
  ASSERT_TRUE(rows.contains("DIVAVO"));
  // The program table's DIVAVO row gives user 01, the user in param's US field, the value 2 in
  // U01.
  rights->go_to(rows.at("DIVAVO"));
  EXPECT_EQ(text(*rights, "U01"), "2");

  auto company = open(install().program / "bfoceg.dbf");
  company->go_to(1);
  const std::string dir = text(*company, "KONYVTAR");
  EXPECT_EQ(dir, install().company_dir_name);
  session::Paths with_company = *paths;
  // set_company with the directory name taken from bfoceg must lead to the same company directory
  // that the installation reports.
  with_company.set_company(dir);
  EXPECT_EQ(with_company.company, install().company);
  const std::string tax_number = text(*company, "ADOSZ");
  EXPECT_EQ(tax_number.size(), 11u);
  EXPECT_EQ(tax_number.find_first_not_of("0123456789"), std::string::npos);

  // Settings with the access code's hash, never the code itself.
  const session::Settings settings = session::load_settings(install().root);
  EXPECT_TRUE(settings.access_code_matches("Titok123"));
  EXPECT_FALSE(settings.access_code_matches("Titok124"));
  // The settings file is read raw to show that the plain code appears nowhere in it.
  std::ifstream ini(install().root / "durezezi.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ini), {}).find("Titok123"),
            std::string::npos);

  // The sender's directory, with the schemas when the test was given them.
  EXPECT_TRUE(fs::is_directory(session::map_path(*paths, "\\VELORIN\\OSA")));
  if (std::getenv("DUREZEZI_SHARED")) {
    EXPECT_TRUE(fs::exists(install().root / "OSA" / "invoiceData.xsd"));
  }
}

TEST_F(SetupTest, VatCodesCarryWhatInvoicesNeed) {
  auto vat = open(install().root / "afakod.dbf");
  const auto codes = records_by(*vat, "MK");
  for (const char* code : {"27", "18", "5", "0", "MN", "AK", "AJ", "NF", "FO", "KH"}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(codes.contains(code));
    vat->go_to(codes.at(code));
    EXPECT_FALSE(text(*vat, "LEIRAS").empty());
    // Exempt and out-of-scope codes are reported with their case code.
    const bool percentage =
        std::string(",5,18,27,").find(std::string(",") + code + ",") != std::string::npos;
    // FO is the only non-percentage code allowed without a case code.
    if (!percentage && std::string_view(code) != "FO") {
      EXPECT_FALSE(text(*vat, "VATCASE").empty());
    }
    // KH is the one left out of the sales list.
    EXPECT_EQ(text(*vat, "HVK").find('V') != std::string::npos, std::string_view(code) != "KH");
    EXPECT_TRUE(text(*vat, "VEGE").empty());
  }

  // Every item's VAT code is one an invoice line may take.
  auto items = open(install().year / "cikk.dbf");
  // Each item's code must exist in afakod and carry V in HVK.
  for (items->go_top(); !items->eof(); items->skip()) {
    SCOPED_TRACE(text(*items, "CIKKSZAM"));
    const std::string code = text(*items, "AFAKULCS");
    ASSERT_TRUE(codes.contains(code));
    vat->go_to(codes.at(code));
    EXPECT_NE(text(*vat, "HVK").find('V'), std::string::npos);
  }
}

TEST_F(SetupTest, MasterDataForTheFirstJobs) {
  auto items = open(install().year / "cikk.dbf");
  const auto item = records_by(*items, "CIKKSZAM");
  for (const char* code : {"01", "02", "50"}) ASSERT_TRUE(item.contains(code)) << code;
  items->go_to(item.at("50"));
  EXPECT_EQ(text(*items, "AFAKULCS"), "AK");

  auto constants = open(install().year / "konst.dbf");
  ASSERT_EQ(constants->record_count(), 1u);
  constants->go_top();
  EXPECT_EQ(text(*constants, "KONSEV"), "2023");
  for (const char* field : {"IAVB", "UAVB", "ISZI", "USZI", "ISZ", "USZ"})
    EXPECT_FALSE(text(*constants, field).empty()) << field;
  // These pairs are compared as trimmed text, so the order checked is the lexical order of the
  // stored strings.
  EXPECT_LT(text(*constants, "IAVB"), text(*constants, "UAVB"));
  EXPECT_LT(text(*constants, "ISZI"), text(*constants, "USZI"));
  EXPECT_LT(text(*constants, "ISZ"), text(*constants, "USZ"));
  EXPECT_LT(number(*constants, "KSZADO"), number(*constants, "NSZADO"));
  EXPECT_FALSE(number(*constants, "KSZADO").is_zero());
  // The net prices of the fee items are the constants' gross fees less 27 %.
  const Decimal vat = *Decimal::parse("1.27");
  // Example: a net price of 1000.00 gives 1270.00 as the gross fee. The product is rounded to 2
  // decimals and then compared exactly.
  for (const auto& [code, fee] : {std::pair{"01", "FOZDIJ"}, std::pair{"02", "FOZDIJ2"}}) {
    items->go_to(item.at(code));
    EXPECT_EQ((number(*items, "EAR") * vat).round(2), number(*constants, fee)) << code;
  }

  auto kinds = open(install().year / "cefre.dbf");
  const auto kind = records_by(*kinds, "CEFREP");
  for (const char* name : {"ALMA", "KORTE", "SZILVA", "BARACK", "MEGGY", "BIRS"}) {
    ASSERT_TRUE(kind.contains(name)) << name;
    kinds->go_to(kind.at(name));
    EXPECT_EQ(text(*kinds, "VTSZ").size(), 8u) << name;
  }

  // Enough customers to search, browse and list at once: persons with a valid
  // tax identifier of their own, businesses with a tax number, households of
  // several members, every place one the post-code look-up offers.
  auto places = open(install().root / "irszam.dbf");
  std::set<std::string> offered;
  // Places are stored as "post code place" strings, so a customer's pair can be looked up as one
  // key.
  for (places->go_top(); !places->eof(); places->skip())
    offered.insert(text(*places, "IRSZAM") + " " + text(*places, "HELYSEG"));
  auto customers = open(install().year / "vevo.dbf");
  EXPECT_GE(customers->record_count(), 30u);
  // records_by keeps one entry per distinct code, so equal sizes mean that no code repeats.
  EXPECT_EQ(records_by(*customers, "VSZKOD").size(), customers->record_count());  // codes unique
  std::map<std::string, int> members;
  std::set<std::string> tax_ids;
  for (customers->go_top(); !customers->eof(); customers->skip()) {
    const std::string name = text(*customers, "VSZNEV"), tax_id = text(*customers, "ADOSZAM");
    EXPECT_FALSE(name.empty());
    EXPECT_NE(std::string("PAV").find(text(*customers, "VFM")), std::string::npos) << name;
    EXPECT_TRUE(offered.contains(text(*customers, "IRSZAM") + " " + text(*customers, "HELYSEG")))
        << name;
    // A customer without a personal tax identifier must have a company tax number and VFM "A"; a
    // customer with one must pass the check digit and must not share the identifier with another.
    if (tax_id.empty()) {
      EXPECT_FALSE(text(*customers, "KADOSZAM").empty()) << name;
      EXPECT_EQ(text(*customers, "VFM"), "A") << name;
    } else {
      EXPECT_TRUE(personal_tax_id_valid(tax_id)) << name << " " << tax_id;
      // insert returns false in second for a value already in the set.
      EXPECT_TRUE(tax_ids.insert(tax_id).second) << name;
    }
    if (const std::string household = text(*customers, "HTART"); !household.empty())
      ++members[household];
  }
  // At least three households must have more than one member.
  EXPECT_GE(
      std::count_if(members.begin(), members.end(), [](const auto& m) { return m.second > 1; }), 3);
}

TEST_F(SetupTest, ASeasonOfJobsInEveryStateNumberedWithoutGaps) {
  auto jobs = open(install().year / "divavo.dbf");
  std::set<std::string> states;
  std::vector<std::string> receipts, certificates;
  // Record numbers start at 1, and the jobs are read in record order, so the receipts are listed
  // in that order.
  for (std::uint32_t r = 1; r <= jobs->record_count(); ++r) {
    jobs->go_to(r);
    // job_state names the state from the job's progress; the season must show each of the six
    // states and no other.
    states.insert(std::string(reg::job_state(reg::progress_of(*jobs))));
    receipts.push_back(text(*jobs, "AVBIZSZAM"));
    if (!text(*jobs, "SZARMIG").empty()) certificates.push_back(text(*jobs, "SZARMIG"));
  }
  const std::set<std::string> every{
      std::string("Stornó"_cp),        std::string("Szárm. nyomtatva"_cp),
      std::string("Kiadásra kész"_cp), std::string("Főzés befejezve"_cp),
      std::string("Fővöget"_cp),       std::string("Főzésre vár"_cp)};
  EXPECT_EQ(states, every);
  EXPECT_EQ(receipts.front(), "BF00001");
  // The expected last number puts four zeros before the count, so it matches only for a count of
  // one to nine receipts.
  EXPECT_EQ(receipts.back(), "BF0000" + std::to_string(receipts.size()));
  EXPECT_TRUE(std::is_sorted(receipts.begin(), receipts.end()));
  EXPECT_EQ(certificates.front(), "SZ000001");
  // The same check for the certificates, with five zeros.
  EXPECT_EQ(certificates.back(), "SZ00000" + std::to_string(certificates.size()));
}

TEST_F(SetupTest, CatalogueIndexesBuildOverTheData) {
  TempDir other;
  Options options;
  options.root = other.path() / "root";
  options.year = 2024;
  // A separate installation for the year 2024, made with the default options.
  const Installation fresh = create_installation(options);
  for (const data::TableSpec* def : data::session_tables()) {
    SCOPED_TRACE(def->name);
    auto table = open(fresh.year / (def->name + ".dbf"));
    // Builds each session table's indexes over the installed data.
    data::open_indexes(*table, *def);
  }
  auto customers = open(fresh.year / "vevo.dbf");
  data::open_indexes(*customers, data::table_spec("vevo"));
  customers->set_order(2);  // HUNGORD(vsznev): Á among the A's, not after Z
  customers->go_top();
  EXPECT_EQ(text(*customers, "VSZNEV"), "Ábrahám József"_cp);
  customers->set_order(1);
  // Order 1 is searched by key, and seek must find 1003.
  EXPECT_TRUE(customers->seek("1003"));
}

TEST(Setup, RefusesAnExistingInstallationAndTouchesNothing) {
  TempDir tmp;
  Options options;
  options.root = tmp.path() / "root";
  create_installation(options);
  // The first installation succeeded; its tree is taken as the snapshot the rest is compared with.
  const auto before = snapshot(tmp.path());

  EXPECT_THROW(create_installation(options), SetupError);
  options.year = 2020;
  options.company_name = "Másik Kft."_cp;
  // A different year and company name change nothing: the root is refused because it is not empty.
  EXPECT_THROW(create_installation(options), SetupError);

  // The command line says so with exit status 1.
  const char* bin = std::getenv("DUREZEZI_BIN");
  ASSERT_NE(bin, nullptr);
  // Standard output is discarded and standard error is kept in err.txt so the message can be
  // checked.
  const std::string command = (fs::path(bin) / "durezezi-setup").string() + " " +
                              options.root.string() + " >/dev/null 2>" +
                              (tmp.path() / "err.txt").string();
  // std::system returns a wait status; WIFEXITED and WEXITSTATUS take the exit code out of it.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err(tmp.path() / "err.txt");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(err), {}).find("not empty"),
            std::string::npos);
  // err.txt is removed so that it does not count as a change in the final snapshot.
  fs::remove(tmp.path() / "err.txt");

  // A single stray file makes a root an existing one too.
  const fs::path other = tmp.path() / "other";
  fs::create_directory(other);
  std::ofstream(other / "notes.txt") << "keep me";
  options.root = other;
  EXPECT_THROW(create_installation(options), SetupError);

  // other is removed before comparing, so the snapshot shows only what the refusals left behind.
  fs::remove_all(other);
  EXPECT_EQ(snapshot(tmp.path()), before);  // no byte changed, nothing left beside
}

TEST(Setup, EmptyRootOptionsAndOutsidePrograms) {
  TempDir tmp;
  const fs::path bin = tmp.path() / "bin";
  fs::create_directory(bin);
  // Only the presence of the programs counts, so each one is a bare shell header.
  std::ofstream(bin / "kpw") << "#!/bin/sh\n";
  std::ofstream(bin / "osa3") << "#!/bin/sh\n";
  // The schemas the build puts beside the programs.
  fs::create_directory(bin / "schemas");
  std::ofstream(bin / "schemas" / "invoiceData.xsd") << "<xs:schema/>";
  fs::create_directory(bin / "schemas" / "aea2013");
  std::ofstream(bin / "schemas" / "aea2013" / "szamla.xsd") << "<xs:schema/>";

  Options options;
  options.root = tmp.path() / "root";
  // An existing empty directory is accepted as the root, unlike one that holds a file.
  fs::create_directory(options.root);  // an empty directory is taken
  options.programs_from = bin;
  options.demo_data = false;
  options.company_name = "Szilvás Pálinkaház Bt."_cp;
  const Installation done = create_installation(options);

  // SZILVASP matches the company name's first eight letters, in upper case and without accents.
  EXPECT_EQ(done.company_dir_name, "SZILVASP");
  // With no year given, the installation uses the current year.
  EXPECT_EQ(done.year_text, std::to_string(Date::today().year()));
  const std::set<std::string> installed(done.installed_programs.begin(),
                                        done.installed_programs.end());
  // The sender is built in: an outside one is installed only when the
  // settings name it.
  EXPECT_EQ(installed, (std::set<std::string>{"kpw"}));
  // The installed kpw keeps the owner's execute permission.
  EXPECT_NE(fs::status(done.root / "kpw").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_TRUE(fs::is_regular_file(done.root / "OSA" / "invoiceData.xsd"));
  // The tax-audit export's schema in a folder of its own, not among the sender's.
  EXPECT_TRUE(fs::is_regular_file(done.root / "AEA" / "szamla.xsd"));
  // The schema from the aea2013 subfolder goes to AEA only.
  EXPECT_FALSE(fs::exists(done.root / "OSA" / "szamla.xsd"));

  // Without demo data the masters hold just what the program needs.
  EXPECT_EQ(open(done.year / "vevo.dbf")->record_count(), 0u);
  EXPECT_EQ(open(done.year / "divavo.dbf")->record_count(), 0u);
  EXPECT_EQ(open(done.year / "cefre.dbf")->record_count(), 0u);
  auto items = open(done.year / "cikk.dbf");
  // Three items remain without demo data.
  EXPECT_EQ(records_by(*items, "CIKKSZAM").size(), 3u);
  auto company = open(done.program / "bfoceg.dbf");
  company->go_to(1);
  EXPECT_EQ(text(*company, "CEGNEV"), "Szilvás Pálinkaház Bt."_cp);

  // Options that cannot make an installation leave no trace.
  const auto before = snapshot(tmp.path());
  // The unary + turns each captureless lambda into a plain function pointer, so they all share one
  // type and fit one initializer list.
  for (auto bad :
       {+[](Options& o) { o.year = 1800; },
        +[](Options& o) { o.company_name = std::string(31, 'x'); },
        +[](Options& o) { o.access_code = "short"; }, +[](Options& o) { o.right_code = "x"; },
        +[](Options& o) { o.schemas_from = "/nonexistent/schemas"; },
        +[](Options& o) { o.audit_schemas_from = "/nonexistent/schemas"; }}) {
    Options wrong;
    // Each bad option is tried on a fresh root that must not exist afterwards.
    wrong.root = tmp.path() / "new";
    bad(wrong);
    EXPECT_THROW(create_installation(wrong), SetupError);
  }
  EXPECT_EQ(snapshot(tmp.path()), before);
}

// The Windows set-up finds the programs built beside it by their ".exe"
// names and installs them under those, kpw.exe with the fonts it reads
// beside itself.
TEST(Setup, ProgramsOfAWindowsBuildKeepTheirExtensionAndFonts) {
  TempDir tmp;
  const fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin / "fonts");
  // The contents do not matter; the file is found and installed under its .exe name.
  std::ofstream(bin / "kpw.exe") << "MZ";
  std::ofstream(bin / "fonts" / "LiberationMono-Regular.ttf") << "font";
  Options options;
  options.root = tmp.path() / "root";
  options.programs_from = bin;
  options.demo_data = false;
  const Installation done = create_installation(options);
  EXPECT_EQ(done.installed_programs, std::vector<std::string>{"kpw.exe"});
  EXPECT_TRUE(fs::is_regular_file(done.root / "kpw.exe"));
  // The font is copied byte for byte into fonts under the root.
  EXPECT_EQ(read_bytes(done.root / "fonts" / "LiberationMono-Regular.ttf"), "font");
}

}  // namespace
}  // namespace dz::setup
