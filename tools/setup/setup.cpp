#include "setup/setup.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/date.h"
#include "core/text.h"
#include "core/unique_directory.h"
#include "core/utf8_path.h"
#include "data/catalogue.h"
#include "invoice/demo_invoices.h"
#include "navsim/simulator.h"
#include "session/paths.h"
#include "session/setting_value.h"
#include "session/settings.h"
#include "setup/demo_jobs.h"
#include "setup/master_data.h"
#include "setup/table_writer.h"
#include "setup/workstations.h"
#include "xbase/table.h"

namespace dz::setup {
namespace {

namespace fs = std::filesystem;
using xbase::FieldDef;
using xbase::FieldType;

FieldDef C(std::string name, int width) {
  return {std::move(name), FieldType::kCharacter, width};
}
FieldDef D(std::string name) {
  return {std::move(name), FieldType::kDate, 8};
}

// The outside programs the project builds, by the setting that says where
// an installation keeps them, each with the folder it reads beside itself
// (the Windows kpw takes its fonts from there: Windows has none it knows).
struct Program {
  const char* built_name;
  fs::path session::Settings::*setting;
  const char* own_folder;
};
constexpr Program kPrograms[] = {
    {"kpw", &session::Settings::print_tool, "fonts"},
};

void write_text_file(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw SetupError(path_utf8(file) + ": cannot be written");
}

struct Checked {
  fs::path root;
  int year;
  std::string company_name;
  std::string dir_name;
};

Checked check(const Options& o) {
  if (o.root.empty()) throw SetupError("no root directory given");
  Checked c;
  c.root = fs::absolute(o.root).lexically_normal();
  if (!c.root.has_filename()) c.root = c.root.parent_path();
  if (c.root == c.root.root_path()) throw SetupError("the root cannot be " + path_utf8(c.root));

  c.year = o.year == 0 ? Date::today().year() : o.year;
  if (c.year < 1990 || c.year > 2099)
    throw SetupError("the business year must be between 1990 and 2099");

  c.company_name = std::string(trim(o.company_name.empty() ? demo_company_name() : o.company_name));
  const int width = data::table_spec("bfoceg").structure[0].width;
  if (c.company_name.empty() || c.company_name.size() > static_cast<std::size_t>(width))
    throw SetupError("the company name must have 1 to " + std::to_string(width) + " characters");
  c.dir_name = company_dir_name(c.company_name);

  if (o.right_code.size() != 1 || !std::isdigit(static_cast<unsigned char>(o.right_code[0])))
    throw SetupError("the right code is one digit");
  if (!o.access_code.empty() &&
      (o.access_code.size() != 8 ||
       std::any_of(o.access_code.begin(), o.access_code.end(),
                   [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })))
    throw SetupError("the access code has 8 characters");
  if (!o.schemas_from.empty() && !fs::is_directory(o.schemas_from))
    throw SetupError(path_utf8(o.schemas_from) + ": no such folder of schemas");
  if (!o.audit_schemas_from.empty() && !fs::is_directory(o.audit_schemas_from))
    throw SetupError(path_utf8(o.audit_schemas_from) + ": no such folder of schemas");
  return c;
}

// The root may exist only as an empty directory: anything in it could be an
// installation, and a set-up never writes over one.
void refuse_existing(const fs::path& root) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(root, ec);
  if (!fs::exists(status)) return;
  if (fs::is_directory(status) && fs::is_empty(root, ec) && !ec) return;
  throw SetupError(path_utf8(root) +
                   " already exists and is not empty; nothing was changed (set up a new "
                   "installation in a new or empty directory)");
}

// A new directory beside the root, where the installation is built.
fs::path make_staging(const fs::path& root) {
  try {
    return make_unique_directory(root.parent_path(), "." + path_utf8(root.filename()) + ".setup");
  } catch (const fs::filesystem_error&) {
    throw SetupError("no room for a new directory beside " + path_utf8(root));
  }
}

std::vector<std::string> install_programs(const fs::path& staging,
                                          const session::Settings& settings, const fs::path& from) {
  std::vector<std::string> installed;
  if (from.empty()) return installed;
  for (const Program& program : kPrograms) {
    // A Windows build names its programs with ".exe", and so does their copy.
    const std::string name = program.built_name;
    const fs::path plain = from / name, windows = from / (name + ".exe");
    const fs::path source = fs::is_regular_file(plain) ? plain : windows;
    fs::path target = settings.*program.setting;
    if (target.empty() || target.is_absolute() || !fs::is_regular_file(source)) continue;
    target += source.extension();
    const fs::path dest = staging / target;
    fs::create_directories(dest.parent_path());
    fs::copy_file(source, dest, fs::copy_options::overwrite_existing);
    fs::permissions(dest,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec |
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    if (const fs::path folder = from / program.own_folder; fs::is_directory(folder))
      fs::copy(folder, dest.parent_path() / program.own_folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    installed.push_back(target.generic_string());
  }
  return installed;
}

// The schemas as given, or else the ones the build put beside the programs
// (in `folder` of their schemas).
fs::path schemas_source(const fs::path& given, const Options& o, const fs::path& folder) {
  if (!given.empty() || o.programs_from.empty()) return given;
  const fs::path beside = o.programs_from / "schemas" / folder;
  return fs::is_directory(beside) ? beside : fs::path();
}

void copy_schemas(const fs::path& osa, const fs::path& from) {
  if (from.empty()) return;
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    if (lower(path_utf8(entry.path().extension())) == ".xsd")
      fs::copy_file(entry.path(), osa / entry.path().filename());
  }
}

// The demo reports to the simulator: test mode (the marker in the root),
// the simulator's address, and workstation "01" as the technical user it
// knows.
bool reports_to_simulator(const Options& o) {
  return o.demo_data && o.simulator_port > 0;
}

constexpr std::string_view kDemoTechnicalUserFolder = "technical-users";

void use_simulator(session::Settings& settings, int port) {
  settings.online_test_url = "http://127.0.0.1:" + std::to_string(port) + "/invoiceService/v3";
  settings.online_plain_local = true;
}

void register_with_simulator(const fs::path& root) {
  write_text_file(root / "osateszt", "");
  const navsim::User known;
  set_technical_user(root, "01",
                     {known.login, known.password, known.signing_key, known.exchange_key});
}

std::vector<std::string> build(const fs::path& staging, const Options& o, const Checked& c) {
  session::Settings settings;
  if (!o.access_code.empty()) settings.access_code_hash = session::hash_access_code(o.access_code);
  if (reports_to_simulator(o)) use_simulator(settings, o.simulator_port);
  std::string settings_text = session::settings_file_text(settings);
  // The simulator's technical user is a published test user: the demo keeps
  // its file in the installation, beside the settings that name it.
  if (reports_to_simulator(o))
    settings_text = session::with_setting(settings_text, session::kTechnicalUserFolderKey,
                                          kDemoTechnicalUserFolder);
  write_text_file(staging / std::string(session::kSettingsFileName), settings_text);

  write_param(staging, c.year);
  if (reports_to_simulator(o)) register_with_simulator(staging);
  write_program_table(staging, o.right_code);
  write_vat_codes(staging);
  if (o.demo_data) write_place_tables(staging);

  const fs::path osa = staging / "OSA";
  fs::create_directory(osa);
  copy_schemas(osa, schemas_source(o.schemas_from, o, {}));
  const fs::path aea = staging / "AEA";
  fs::create_directory(aea);
  copy_schemas(aea, schemas_source(o.audit_schemas_from, o, "aea2013"));

  const fs::path program = staging / session::kProgramDirName;
  fs::create_directory(program);
  write_company(program, c.company_name, c.dir_name);
  write_program_templates(program);

  const fs::path year = program / c.dir_name / std::to_string(c.year);
  create_year_tables(year);
  write_items(year, o.demo_data);
  write_constants(year, c.year);
  write_tax_opening(year, c.year);
  if (o.demo_data) {
    write_customers(year);
    write_mash_kinds(year);
    write_demo_jobs(year, c.year);
    if (o.demo_invoices) {
      session::Paths paths;
      paths.root = staging;
      paths.program = program;
      paths.year = year;
      invoice::store_demo_invoices(paths, c.year, osa);
    }
  }
  return install_programs(staging, settings, o.programs_from);
}

}  // namespace

Installation create_installation(const Options& options) {
  const Checked c = check(options);
  refuse_existing(c.root);
  try {
    fs::create_directories(c.root.parent_path());
  } catch (const std::exception& e) {
    throw SetupError(e.what());
  }
  const fs::path staging = make_staging(c.root);
  Installation result;
  try {
    result.installed_programs = build(staging, options, c);
    // The empty root, when there is one, is replaced whole; a root filled
    // meanwhile makes the rename fail and stays as it is.
    fs::rename(staging, c.root);
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    throw SetupError(e.what());
  }
  result.root = c.root;
  result.program = c.root / session::kProgramDirName;
  result.company = result.program / c.dir_name;
  result.year_text = std::to_string(c.year);
  result.year = result.company / result.year_text;
  result.company_dir_name = c.dir_name;
  result.where = "00101";
  return result;
}

void create_year_tables(const fs::path& year_dir) {
  fs::create_directories(year_dir);
  for (const data::TableSpec& def : data::catalogue())
    if (def.home == data::Home::kYear && def.checked_at_start)
      xbase::Table::create(year_dir / (def.name + ".dbf"), def.structure);
}

xbase::Structure param_structure() {
  return {C("US", 2),          C("AZON", 10),    C("KEPMER", 1),    C("NYPORT", 1),
          C("KIEMEL", 1),      C("LOGIN", 15),   C("PASSWORD", 50), C("XMLKULCS", 50),
          C("TECHKULCS", 50),  C("ADOAZON", 10), D("KEZDD"),        D("VEGD"),
          C("JELSZOHASH", 128)};
}

xbase::Structure program_table_structure(const std::vector<std::string>& workstations) {
  xbase::Structure s = {C("PRGNEV", 10)};
  for (const std::string& code : workstations) s.push_back(C("U" + code, 1));
  return s;
}

xbase::Structure afakod_structure() {
  return {C("MK", 2), C("LEIRAS", 30), C("VEGE", 4), C("HVK", 4), C("VATCASE", 10)};
}

xbase::Structure irszam_structure() {
  return {C("IRSZAM", 4), C("HELYSEG", 20), C("TELEPR", 20)};
}

xbase::Structure kozterj_structure() {
  return {C("KOZTERJ", 15)};
}

xbase::Structure mentes_structure() {
  return {C("FOLDER", 10), C("ADEV", 4),  D("VDAT"),   C("VTIME", 8),
          D("MDAT"),       C("MTIME", 8), C("VUS", 2), C("VISSZOKA", 40)};
}

std::string company_dir_name(std::string_view name) {
  std::string dir;
  for (char ch : upper(name)) {
    const auto b = static_cast<unsigned char>(ch);
    char plain = 0;
    if (std::isalnum(b) && b < 0x80) plain = ch;
    switch (b) {
      case 0xB5:  // Á
        plain = 'A';
        break;
      case 0x90:  // É
        plain = 'E';
        break;
      case 0xD6:  // Í
        plain = 'I';
        break;
      case 0xE0:  // Ó
      case 0x99:  // Ö
      case 0x8A:  // Ő
        plain = 'O';
        break;
      case 0xE9:  // Ú
      case 0x9A:  // Ü
      case 0xEB:  // Ű
        plain = 'U';
        break;
    }
    if (plain) dir += plain;
    if (dir.size() == 8) break;
  }
  return dir.empty() ? "CEG" : dir;
}

}  // namespace dz::setup
