// durezezi-setup: sets up a new installation (see --help).
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "setup/setup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kHelp = R"(durezezi-setup: set up a new durezezi installation

Usage:
  durezezi-setup ROOT [--year YYYY] [--company NAME] [--access-code CODE]
                      [--schemas DIR] [--empty]

Creates ROOT (which must not exist, or be an empty directory) with:
  durezezi.ini      the settings, every key at its default, commented
  param.dbf         workstation "01" (printer W, the normal screen)
  prgjog.dbf        the program table: row DIVAVO, right code 2 for "01"
  afakod.dbf        the VAT codes with their online-invoice case codes
  irszam.dbf, kozterj.dbf   post codes and kinds of public place (not with --empty)
  OSA/              the sender's directory (with the schemas of --schemas)
  DIVAVO/bfoceg.dbf the company, DIVAVO/osalog.dbf and mentes.dbf
  DIVAVO/<dir>/<year>/      every table of the business year with the
                    invoice items 01, 02, 50 and the constants of the year,
                    plus demo customers and mash kinds (not with --empty)
and copies the print tool kpw (and any other of the project's outside
programs built beside this one) to where the settings file points.

Options:
  --year YYYY         the first business year (default: the current year)
  --company NAME      the company's name (default: a demo distillery)
  --access-code CODE  the 8-character code that workstations with right
                      code 1 must type at start; only its hash is stored.
                      "-" reads it from the first line of standard input.
  --schemas DIR       copy the authority's *.xsd files from DIR into OSA/
  --empty             no demo data

Exit status: 0 set up; 1 refused (ROOT not empty) or failed, nothing left
behind; 2 wrong usage.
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
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return fs::absolute(argv0).parent_path();
}

dz::setup::Options parse(const std::vector<std::string_view>& args, bool& help) {
  dz::setup::Options options;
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
      std::string code(value());
      if (code == "-" && !std::getline(std::cin, code))
        throw UsageError("no access code on standard input");
      if (!code.empty() && code.back() == '\r') code.pop_back();
      options.access_code = cp852(code, "--access-code");
      if (options.access_code.size() != 8) throw UsageError("the access code has 8 characters");
    } else if (arg == "--schemas") {
      options.schemas_from = fs::path(value());
    } else if (arg == "--empty") {
      options.demo_data = false;
    } else if (arg.starts_with("-") && arg != "-") {
      throw UsageError("unknown option " + std::string(arg));
    } else if (options.root.empty()) {
      options.root = fs::path(arg);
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
  try {
    options = parse(std::vector<std::string_view>(argv + 1, argv + argc), help);
  } catch (const UsageError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n(durezezi-setup --help tells more)\n";
    return kUsage;
  }
  if (help) {
    std::cout << kHelp;
    return kOk;
  }
  options.programs_from = own_folder(argv[0]);
  try {
    const dz::setup::Installation done = dz::setup::create_installation(options);
    std::cout << "Set up " << done.root.string() << ": company directory DIVAVO/"
              << done.company_dir_name << ", business year " << done.year_text << ".\n";
    for (const std::string& program : done.installed_programs)
      std::cout << "Installed " << program << "\n";
    std::cout << "Start the program in " << done.year.string() << " with: durezezi " << done.where
              << " " << done.year_text << "\n";
    return kOk;
  } catch (const dz::setup::SetupError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
    return kFailed;
  }
}
