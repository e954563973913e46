// durezezi-setup: sets up a new installation (see --help).
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/console_secret.h"
#include "core/process.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "online/technical_user.h"
#include "setup/archive_commands.h"
#include "setup/setup.h"
#include "setup/workstations.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kHelp = R"(durezezi-setup: set up a new durezezi installation

Usage:
  durezezi-setup ROOT [--year YYYY] [--company NAME] [--access-code CODE]
                      [--schemas DIR] [--audit-schemas DIR] [--empty]
                      [--simulator PORT]

Creates ROOT (which must not exist, or be an empty directory) with:
  durezezi.ini      the settings, every key at its default, commented
  param.dbf         workstation "01" (printer W, the normal screen)
  prgjog.dbf        the program table: row DIVAVO, right code 2 for "01"
  afakod.dbf        the VAT codes with their online-invoice case codes
  irszam.dbf, kozterj.dbf   post codes and kinds of public place (not with --empty)
  OSA/              the sender's directory, with the authority's schemas
  AEA/              the authority's schema of the tax-audit export
  DIVAVO/bfoceg.dbf the company, DIVAVO/osalog.dbf and mentes.dbf
  DIVAVO/<dir>/<year>/      every table of the business year with the
                    invoice items 01, 02, 50 and the constants of the year,
                    plus demo customers, mash kinds and a few invoices
                    (not with --empty)
and copies the print tool kpw (and any other of the project's outside
programs built beside this one) to where the settings file points, with
the fonts folder built beside it.

  durezezi-setup ROOT --workstations
  durezezi-setup ROOT --add-workstation CODE --user NAME [--right D]
                      [--printer P] [--large-screen yes|no]
  durezezi-setup ROOT --change-workstation CODE [--user NAME] [--right D]
                      [--printer P] [--large-screen yes|no]
  durezezi-setup ROOT --set-access-code CODE
  durezezi-setup ROOT --technical-user CODE --login LOGIN
  durezezi-setup ROOT --move-technical-users

The last six work on an existing installation: they list its workstations,
add one (a record of param.dbf and a column of prgjog.dbf), change one, set
the access code, store a workstation's technical user of the online invoice
service, or move the technical users' secrets out of param.dbf.
--technical-user reads the password, the signing key and the exchange key
from three lines of standard input (asked for, unechoed, on a terminal), so
that none shows in the process list; the login goes into param.dbf, the
password's SHA-512 hash and the keys into the workstation's own file
technical-user-CODE.txt, readable by its owner only, in the user's
configuration folder (~/.config/durezezi, %APPDATA%\durezezi) or in the
folder technical_user_folder of durezezi.ini names. --move-technical-users
moves the password (as its hash) and the keys every record of param.dbf
still holds into those files and blanks them in param.dbf. They need every
workstation's program closed; a bad value is refused and nothing is
changed.

Options:
  --year YYYY         the first business year (default: the current year)
  --company NAME      the company's name (default: a demo distillery)
  --access-code CODE  the 8-character code that workstations with right
                      code 1 must type at start; only its hash is stored.
                      "-" reads it from the first line of standard input.
  --schemas DIR       copy the authority's *.xsd files from DIR into OSA/
                      (default: the schemas the build put beside this program)
  --audit-schemas DIR copy the tax-audit export's schema (*.xsd) from DIR
                      into AEA/ (default: the one the build put beside this
                      program, in schemas/aea2013)
  --empty             no demo data
  --simulator PORT    the demo reports its invoices in test mode to the
                      service's simulator (navsim) on this port of this
                      machine, workstation 01 as its technical user

Workstation values:
  CODE                two digits: the last two of the start parameter
                      (durezezi 00102 ... is company 001, workstation 02)
  --user NAME         the user's name, shown and stored with documents
  --right D           right code, 1 (everything; asks the access code at
                      start) to 9 (the fewest): 2 may browse invoices, 4 list
                      them. A new workstation gets 2.
  --printer P         1, 2 or 3: the printer port of that number (see lpt1..3
                      in durezezi.ini); W: the print tool (PDF to the print
                      command); D / L: the print tool, duplex on or off.
                      A new workstation gets W.
  --large-screen yes|no   30 x 96 cells instead of 25 x 80

Exit status: 0 done; 1 refused (ROOT not empty, a bad value, a table in
use) or failed, nothing left behind or changed; 2 wrong usage.
)";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arguments are UTF-8; the tables hold code page 852.
std::string cp852(std::string_view utf8, const char* what) {
  try {
    return dz::utf8_to_cp852(utf8);
  } catch (const dz::ConversionError&) {
    throw UsageError(std::string(what) + " has characters code page 852 cannot hold");
  }
}

// The folder of this program, where the build puts the other programs too.
fs::path own_folder(const char* argv0) {
  if (fs::path self = dz::own_program_directory(); !self.empty()) return self;
  return fs::absolute(argv0).parent_path();
}

// The access code as given, or from the first line of standard input for
// "-", which keeps it out of the process list (and, typed, off the screen).
std::string access_code(std::string code) {
  if (code == "-") {
    std::optional<std::string> line = dz::read_unechoed_line();
    if (!line) throw UsageError("no access code on standard input");
    code = std::move(*line);
  }
  return cp852(code, "the access code");
}

// A command on the workstations of an existing root.
struct WorkstationCommand {
  enum class Kind {
    kNone,
    kList,
    kAdd,
    kChange,
    kAccessCode,
    kTechnicalUser,
    kMoveTechnicalUsers
  } kind = Kind::kNone;
  fs::path root;
  std::string code;  // the workstation, or the access code
  dz::setup::WorkstationValues values;
  std::string login;  // of the technical user
};

// A secret from a line of standard input, unechoed when that is a console.
std::string secret_line(const char* what) {
  const bool console = dz::standard_input_is_console();
  if (console) std::cerr << what << ": " << std::flush;
  const std::optional<std::string> line = dz::read_unechoed_line();
  // The Enter that ended the line was not shown either.
  if (console) std::cerr << "\n";
  if (!line) throw UsageError(std::string("no ") + what + " on standard input");
  return *line;
}

bool yes_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  throw UsageError("--large-screen wants yes or no");
}

// Nullopt when the arguments ask for a new installation.
std::optional<WorkstationCommand> parse_workstation_command(
    const std::vector<std::string_view>& args) {
  using Kind = WorkstationCommand::Kind;
  const auto is_command = [](std::string_view a) {
    return a == "--workstations" || a == "--add-workstation" || a == "--change-workstation" ||
           a == "--set-access-code" || a == "--technical-user" || a == "--move-technical-users";
  };
  if (std::none_of(args.begin(), args.end(), is_command)) return std::nullopt;
  WorkstationCommand c;
  bool values_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw UsageError(std::string(arg) + " needs a value");
      return args[++i];
    };
    auto command = [&](Kind kind) {
      if (c.kind != Kind::kNone) throw UsageError("one workstation command at a time");
      c.kind = kind;
    };
    if (arg == "--workstations") {
      command(Kind::kList);
    } else if (arg == "--add-workstation" || arg == "--change-workstation") {
      command(arg == "--add-workstation" ? Kind::kAdd : Kind::kChange);
      c.code = std::string(value());
    } else if (arg == "--set-access-code") {
      command(Kind::kAccessCode);
      c.code = access_code(std::string(value()));
    } else if (arg == "--technical-user") {
      command(Kind::kTechnicalUser);
      c.code = std::string(value());
    } else if (arg == "--move-technical-users") {
      command(Kind::kMoveTechnicalUsers);
    } else if (arg == "--login") {
      c.login = std::string(value());
    } else if (arg == "--user") {
      c.values.user = cp852(value(), "--user");
      values_given = true;
    } else if (arg == "--right") {
      c.values.right_code = std::string(value());
      values_given = true;
    } else if (arg == "--printer") {
      c.values.printer = dz::upper(value());
      values_given = true;
    } else if (arg == "--large-screen") {
      c.values.large_screen = yes_no(value());
      values_given = true;
    } else if (arg.starts_with("-")) {
      throw UsageError("unknown option " + std::string(arg) + " with a workstation command");
    } else if (c.root.empty()) {
      c.root = dz::utf8_path(arg);
    } else {
      throw UsageError("one root only");
    }
  }
  if (c.root.empty()) throw UsageError("no root directory given");
  if (values_given && c.kind != Kind::kAdd && c.kind != Kind::kChange)
    throw UsageError("--user, --right, --printer and --large-screen go with a workstation");
  if (c.login.empty() != (c.kind != Kind::kTechnicalUser))
    throw UsageError("--technical-user and --login go together");
  return c;
}

int run_workstation_command(const WorkstationCommand& c) {
  using Kind = WorkstationCommand::Kind;
  if (!fs::is_directory(c.root)) {
    std::cerr << "durezezi-setup: " << dz::path_utf8(c.root) << ": no such installation\n";
    return kFailed;
  }
  try {
    switch (c.kind) {
      case Kind::kList:
        std::cout << "code  right  printer  screen  user\n";
        for (const auto& w : dz::setup::list_workstations(c.root))
          std::cout << w.code << "    " << (w.right_code.empty() ? "-" : w.right_code) << "      "
                    << w.printer << "        " << (w.large_screen ? "large " : "normal") << "  "
                    << dz::cp852_to_utf8(w.user) << "\n";
        break;
      case Kind::kAdd:
        dz::setup::add_workstation(c.root, c.code, c.values);
        std::cout << "Added workstation " << c.code << ".\n";
        break;
      case Kind::kChange:
        dz::setup::change_workstation(c.root, c.code, c.values);
        std::cout << "Changed workstation " << c.code << ".\n";
        break;
      case Kind::kAccessCode:
        dz::setup::set_access_code(c.root, c.code);
        std::cout << "The access code is set.\n";
        break;
      case Kind::kTechnicalUser: {
        dz::setup::TechnicalUser user;
        user.login = c.login;
        user.password = secret_line("password");
        user.signing_key = secret_line("signing key");
        user.exchange_key = secret_line("exchange key");
        dz::setup::set_technical_user(c.root, c.code, user);
        std::cout << "The technical user of workstation " << c.code << " is stored.\n";
        break;
      }
      case Kind::kMoveTechnicalUsers: {
        const std::vector<std::string> moved = dz::setup::move_technical_users(c.root);
        if (moved.empty()) std::cout << "No technical user's secrets were left in param.dbf.\n";
        for (const std::string& code : moved)
          std::cout << "The secrets of workstation " << code << " are moved to "
                    << dz::path_utf8(
                           dz::online::secrets_file(dz::online::installation_folder(c.root), code))
                    << ".\n";
        break;
      }
      case Kind::kNone:
        break;
    }
    return kOk;
  } catch (const dz::setup::SetupError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
    return kFailed;
  } catch (const UsageError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
    return kUsage;
  }
}

dz::setup::Options parse(const std::vector<std::string_view>& args, bool& help) {
  dz::setup::Options options;
  options.demo_invoices = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw UsageError(std::string(arg) + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--year") {
      const std::string_view text = value();
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.year);
      if (ec != std::errc() || end != text.data() + text.size() || text.size() != 4)
        throw UsageError("--year wants four digits");
    } else if (arg == "--company") {
      options.company_name = cp852(value(), "--company");
    } else if (arg == "--access-code") {
      options.access_code = access_code(std::string(value()));
      if (options.access_code.size() != 8) throw UsageError("the access code has 8 characters");
    } else if (arg == "--schemas") {
      options.schemas_from = dz::utf8_path(value());
    } else if (arg == "--audit-schemas") {
      options.audit_schemas_from = dz::utf8_path(value());
    } else if (arg == "--empty") {
      options.demo_data = false;
    } else if (arg == "--simulator") {
      const std::string_view text = value();
      const auto [end, ec] =
          std::from_chars(text.data(), text.data() + text.size(), options.simulator_port);
      if (ec != std::errc() || end != text.data() + text.size() || options.simulator_port < 1 ||
          options.simulator_port > 65535)
        throw UsageError("--simulator wants a port number");
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError("unknown option " + std::string(arg));
    } else if (options.root.empty()) {
      options.root = dz::utf8_path(arg);
    } else {
      throw UsageError("one root only");
    }
  }
  if (!help && options.root.empty()) throw UsageError("no root directory given");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  bool help = false;
  dz::setup::Options options;
  std::optional<WorkstationCommand> workstation_command;
  const std::vector<std::string> arguments = dz::utf8_arguments(argc, argv);
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  if (const std::optional<int> status = dz::setup::run_archive_command(args)) return *status;
  try {
    workstation_command = parse_workstation_command(args);
    if (!workstation_command) options = parse(args, help);
  } catch (const UsageError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n(durezezi-setup --help tells more)\n";
    return kUsage;
  }
  if (workstation_command) return run_workstation_command(*workstation_command);
  if (help) {
    std::cout << kHelp << dz::setup::kArchiveHelp;
    return kOk;
  }
  options.programs_from = own_folder(argv[0]);
  try {
    const dz::setup::Installation done = dz::setup::create_installation(options);
    std::cout << "Set up " << dz::path_utf8(done.root) << ": company directory DIVAVO/"
              << done.company_dir_name << ", business year " << done.year_text << ".\n";
    for (const std::string& program : done.installed_programs)
      std::cout << "Installed " << program << "\n";
    std::cout << "Start the program in " << dz::path_utf8(done.year) << " with: durezezi "
              << done.where << " " << done.year_text << "\n";
    return kOk;
  } catch (const dz::setup::SetupError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
    return kFailed;
  }
}
