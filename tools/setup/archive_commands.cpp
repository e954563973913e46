#include "setup/archive_commands.h"

#include <iostream>
#include <string>

#include "core/console_secret.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "setup/year_archive.h"

namespace dz::setup {

namespace fs = std::filesystem;

const char* const kArchiveHelp = R"(
  durezezi-setup save ROOT COMPANY YEAR [FILE]
  durezezi-setup restore ROOT COMPANY YEAR FILE [--reason TEXT] [--user CODE]

save writes every file of the year directory DIVAVO/COMPANY/YEAR to a
compressed archive (default: COMPANY-YEAR-yyyymmdd-hhmmss.tar.gz here)
with the SHA-256 checksum of each. restore checks an archive of that
company and year to the last byte and only then replaces the year with it,
and appends the restore to DIVAVO/mentes.dbf with the user's workstation
code (--user) and the reason (--reason; asked for when not given and a
terminal is there). Both refuse while a session has the year open.
)";

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The width of the reason in the restore history.
constexpr std::size_t kReasonWidth = 40;

struct Command {
  bool restore = false;
  YearPlace place;
  std::optional<fs::path> file;
  std::optional<std::string> reason;
  std::string user;
};

int usage(const std::string& what) {
  std::cerr << "durezezi-setup: " << what << "\n(durezezi-setup --help tells more)\n";
  return kUsage;
}

std::optional<Command> parse(const std::vector<std::string_view>& args, std::string& error) {
  Command c;
  c.restore = args[0] == "restore";
  std::vector<std::string_view> places;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (c.restore && (arg == "--reason" || arg == "--user")) {
      if (i + 1 >= args.size()) {
        error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      (arg == "--reason" ? c.reason.emplace() : c.user) = std::string(args[++i]);
    } else if (arg.starts_with("--")) {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    } else {
      places.push_back(arg);
    }
  }
  const std::size_t least = c.restore ? 4 : 3;
  if (places.size() < least || places.size() > 4) {
    error =
        c.restore ? "restore wants ROOT COMPANY YEAR FILE" : "save wants ROOT COMPANY YEAR [FILE]";
    return std::nullopt;
  }
  c.place = {utf8_path(places[0]), std::string(places[1]), std::string(places[2])};
  if (places.size() == 4) c.file = utf8_path(places[3]);
  return c;
}

// The reason in code page 852, cut to the field; asked on a terminal.
std::string reason_of(const std::optional<std::string>& given) {
  std::string reason = given.value_or("");
  if (!given && standard_input_is_console()) {
    std::cout << "Reason for the restore: " << std::flush;
    reason = read_input_line().value_or("");
  }
  std::string text = utf8_to_cp852(reason, true);
  if (text.size() > kReasonWidth) text.resize(kReasonWidth);
  return text;
}

}  // namespace

std::optional<int> run_archive_command(const std::vector<std::string_view>& args) {
  if (args.empty() || (args[0] != "save" && args[0] != "restore")) return std::nullopt;
  std::string error;
  const std::optional<Command> c = parse(args, error);
  if (!c) return usage(error);
  const auto progress = [](std::string_view line) { std::cout << line << "\n" << std::flush; };
  try {
    if (c->restore)
      restore_year(c->place, *c->file, {c->user, reason_of(c->reason)}, progress);
    else
      save_year(c->place, c->file, progress);
    return kOk;
  } catch (const SetupError& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "durezezi-setup: " << e.what() << "\n";
  }
  return kFailed;
}

}  // namespace dz::setup
