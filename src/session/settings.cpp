/*
 * Reads, checks and writes the installation's settings file of "key = value" lines. parse_settings
 * cuts each line with split_line and looks the lower-cased key up in a table whose setters check
 * and convert the value into one Settings field; a BadValue thrown by a checker becomes a
 * SettingsError carrying the line number, and load_settings puts the file name in front.
 * setting_value reads one raw value without checks, with_setting rewrites one key inside existing
 * text, and settings_file_text writes a whole commented file. Settings members also match the
 * access code, find J16 companies and map printer ports to devices.
 */
#include "session/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "core/cp852.h"
#include "core/sha512_crypt.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "session/paths.h"
#include "session/setting_value.h"

namespace dz::session {
namespace {

namespace fs = std::filesystem;

// Trims only spaces and tabs; "  a b \t" gives "a b", and an all-blank line gives an empty view.
std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An empty key, or one holding any character other than a letter, digit or underscore, is not a
// key.
bool is_key(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// One line of the file, its line end removed: nothing for a blank line or a
// comment; otherwise its key and value, the key empty when the line is not
// "key = value".
struct SettingLine {
  std::string_view key;
  std::string_view value;
};
// The views returned point into `line`, so the text must outlive the result. A '#' counts as a
// comment only as the first non-blank character; after a value it stays part of it.
std::optional<SettingLine> split_line(std::string_view line) {
  // Removing the '\r' lets files with CRLF line ends parse like LF ones.
  if (line.ends_with('\r')) line.remove_suffix(1);
  line = trim_blanks(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const auto eq = line.find('=');
  const std::string_view key = trim_blanks(line.substr(0, eq));
  // An empty key in the result tells the caller the line is not blank, not a comment, yet not a
  // valid "key = value" either.
  if (eq == std::string_view::npos || !is_key(key)) return SettingLine{};
  std::string_view value = trim_blanks(line.substr(eq + 1));
  // Quotes are removed only when they stand at both ends: `x = " a "` gives " a ", while a lone
  // `"` is kept.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return SettingLine{key, value};
}

// Thrown inside the parser; parse_settings() adds the line number.
struct BadValue {
  std::string what;
};

// The messages are shown on the screen, in code page 852.
std::string line_label(int number) {
  return std::to_string(number) + std::string(". sor: "_cp);
}

// The file by its name: the message row has room for the name, the line and
// the fault, and there is one settings file, in the root.
std::string shown_name(const fs::path& file) {
  // Falls back to the fixed settings file name when the real name cannot be written in code page
  // 852.
  try {
    return utf8_to_cp852(path_utf8(file.filename()));
  } catch (const ConversionError&) {
    return std::string(kSettingsFileName);
  }
}

std::string cp852_text(std::string_view value) {
  try {
    return utf8_to_cp852(value);
  } catch (const ConversionError&) {
    // Turns the converter's failure into a BadValue so the message gets the line number and key.
    throw BadValue{std::string("a szöveg nem írható 852-es kódlappal"_cp)};
  }
}

// 11 digits, written plain or as 8-1-2 digits joined by "-".
std::string tax_number(std::string_view value) {
  std::string digits;
  for (char c : value)
    if (c != '-') digits += c;
  // A value with dashes must be exactly 13 long with dashes at positions 8 and 10: "12345678-1-12"
  // gives "12345678112", while "123456781-12" is refused.
  const bool grouped = value.find('-') == std::string_view::npos ||
                       (value.size() == 13 && value[8] == '-' && value[10] == '-');
  if (!grouped || digits.size() != 11 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    throw BadValue{std::string("az adószám 11 számjegy (12345678-1-12)"_cp)};
  return digits;
}

std::string email(std::string_view value) {
  const auto at = value.find('@');
  // Needs an '@' neither first nor last and no blank, tab, comma or semicolon, so "a@b" passes and
  // "a@b, c@d" is refused.
  if (at == 0 || at == std::string_view::npos || at + 1 == value.size() ||
      value.find_first_of(" \t,;", 0) != std::string_view::npos)
    throw BadValue{std::string("nem e-mail cím"_cp)};
  return cp852_text(value);
}

// Entries are trimmed and empty ones dropped: "1, ,002" gives {"1", "002"}, each converted to code
// page 852.
std::vector<std::string> list(std::string_view value) {
  std::vector<std::string> entries;
  while (!value.empty()) {
    const auto comma = value.find(',');
    const std::string_view entry = trim_blanks(value.substr(0, comma));
    if (!entry.empty()) entries.push_back(cp852_text(entry));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return entries;
}

std::string not_empty(std::string_view value) {
  if (value.empty()) throw BadValue{std::string("nem lehet üres"_cp)};
  return std::string(value);
}

std::string crypt_hash(std::string_view value) {
  // "$6$" [ "rounds=N$" ] salt "$" hash: anything else could never match,
  // and a workstation would then be locked out without a word why.
  const bool sha512 = value.starts_with("$6$") && value.find('$', 3) != std::string_view::npos &&
                      value.back() != '$';
  if (!value.empty() && !sha512)
    throw BadValue{std::string("nem SHA-512 crypt hash (\"$6$...\")"_cp)};
  return std::string(value);
}

// An address of the service: "https://" or, for a simulator on this
// machine, "http://", with a host after it.
std::string service_url(std::string_view value) {
  const bool https = value.starts_with("https://") && value.size() > 8;
  const bool http = value.starts_with("http://") && value.size() > 7;
  if ((!https && !http) || value.find_first_of(" \t\"") != std::string_view::npos)
    throw BadValue{std::string("nem https:// cím"_cp)};
  std::string url(value);
  while (url.ends_with("/")) url.pop_back();
  return url;
}

bool yes_no(std::string_view value) {
  // Case is ignored, so "YES", "Igen" and "no" are all taken.
  const std::string v = lower(value);
  if (v == "yes" || v == "igen") return true;
  if (v == "no" || v == "nem") return false;
  throw BadValue{std::string("yes vagy no"_cp)};
}

int seconds(std::string_view value) {
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The whole value must be the number: "30s" stops parsing early and is refused, as are 0 and
  // 601.
  if (error != std::errc() || end != value.data() + value.size() || n < 1 || n > 600)
    throw BadValue{std::string("másodperc, 1 és 600 között"_cp)};
  return n;
}

using Setter = std::function<void(Settings&, std::string_view)>;

// Built once on first use. Keys are lower case because the parser lower-cases the file's key
// before the lookup. Each setter overwrites its field, so when a key appears twice the later line
// wins. Keys absent from the table are skipped by the parser.
const std::map<std::string, Setter, std::less<>>& setters() {
  static const std::map<std::string, Setter, std::less<>> table = {
      {"test_tax_number", [](Settings& s, auto v) { s.test_tax_number = tax_number(v); }},
      {"developer_tax_number", [](Settings& s, auto v) { s.developer_tax_number = tax_number(v); }},
      {"developer_email", [](Settings& s, auto v) { s.developer_email = email(v); }},
      {"j16_companies", [](Settings& s, auto v) { s.j16_companies = list(v); }},
      {"print_tool", [](Settings& s, auto v) { s.print_tool = utf8_path(v); }},
      {"viewer", [](Settings& s, auto v) { s.viewer = utf8_path(v); }},
      {"sender", [](Settings& s, auto v) { s.sender = utf8_path(v); }},
      {"validator", [](Settings& s, auto v) { s.validator = utf8_path(v); }},
      {"form_filler", [](Settings& s, auto v) { s.form_filler = utf8_path(v); }},
      {"print_command", [](Settings& s, auto v) { s.print_command = not_empty(v); }},
      {"lpt1", [](Settings& s, auto v) { s.printer_ports[0] = utf8_path(not_empty(v)); }},
      {"lpt2", [](Settings& s, auto v) { s.printer_ports[1] = utf8_path(not_empty(v)); }},
      {"lpt3", [](Settings& s, auto v) { s.printer_ports[2] = utf8_path(not_empty(v)); }},
      {"online_url", [](Settings& s, auto v) { s.online_url = service_url(v); }},
      {"online_test_url", [](Settings& s, auto v) { s.online_test_url = service_url(v); }},
      {"online_ca_file", [](Settings& s, auto v) { s.online_ca_file = utf8_path(v); }},
      {"online_plain_local", [](Settings& s, auto v) { s.online_plain_local = yes_no(v); }},
      {"online_timeout", [](Settings& s, auto v) { s.online_timeout = seconds(v); }},
      {"access_code_hash", [](Settings& s, auto v) { s.access_code_hash = crypt_hash(v); }},
  };
  return table;
}

// A value is written in double quotes when blanks at its ends or a quote at
// its start would otherwise be lost.
std::string ini_value(std::string_view value) {
  // A leading quote is wrapped too, so "\"x" is written as "\"\"x\"" and split_line's stripping of
  // the outer pair gives back "\"x".
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ' || value.front() == '"' ||
                         value.front() == '\t'))
    return "\"" + std::string(value) + "\"";
  return std::string(value);
}

}  // namespace

SettingsError::SettingsError(int line, const std::string& what)
    : std::runtime_error(what), line_(line) {}

Settings parse_settings(std::string_view text) {
  // A UTF-8 byte order mark at the start would otherwise become part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Settings settings;
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted as well, so the number in a message is the line as an
    // editor shows it.
    ++number;
    const auto end = text.find('\n');
    const auto line = split_line(text.substr(0, end));
    // The last line may lack its '\n'; then the rest of the text is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line) continue;
    const auto [key, value] = *line;
    // A line that is neither blank, a comment nor "key = value" stops the whole parse.
    if (key.empty())
      throw SettingsError(number, line_label(number) + std::string("kulcs = érték sort vár"_cp));

    const auto setter = setters().find(ascii_lower(key));
    if (setter == setters().end()) continue;  // a key of another version
    try {
      setter->second(settings, value);
    } catch (const BadValue& bad) {
      throw SettingsError(number, line_label(number) + std::string(key) + ": " + bad.what);
    }
  }
  return settings;
}

Settings load_settings(const fs::path& root) {
  // A missing file gives the defaults of Settings{}, not an error.
  const fs::path file = find_path(root, std::string(kSettingsFileName));
  std::error_code ec;
  if (!fs::exists(file, ec)) return Settings{};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // A directory of that name is reported as unreadable, the same as a failed read.
  if (!in || !(text << in.rdbuf()) || fs::is_directory(file, ec))
    throw SettingsError(0, shown_name(file) + std::string(": nem olvasható"_cp));
  try {
    return parse_settings(text.str());
  } catch (const SettingsError& e) {
    // Rethrown with the file name in front and the line number kept, so the message names file,
    // line, key and fault.
    throw SettingsError(e.line(), shown_name(file) + ", " + e.what());
  }
}

// The stream simply fails when the file is missing or unreadable, the loop reads nothing and the
// result stays empty. The value is returned raw, without quotes around it and without the checks
// the table applies.
std::string setting_value(const fs::path& root, std::string_view key) {
  const fs::path file = find_path(root, std::string(kSettingsFileName));
  std::ifstream in(file, std::ios::binary);
  const std::string wanted = ascii_lower(key);
  std::string value;
  // getline keeps a trailing '\r'; split_line removes it.
  for (std::string line; std::getline(in, line);) {
    const auto split = split_line(line);
    if (split && !split->key.empty() && ascii_lower(split->key) == wanted)
      value = std::string(split->value);
  }
  return value;
}

// The first line with the key is replaced, later lines with it are dropped, and every other line,
// comments and malformed ones included, is kept byte for byte. With "a = 1\r\nviewer = x\r\n", key
// "viewer" and value "y", the result is "a = 1\r\nviewer = y\r\n".
std::string with_setting(std::string_view text, std::string_view key, std::string_view value) {
  const std::string wanted = ascii_lower(key);
  const auto is_key_line = [&](std::string_view line) {
    const auto split = split_line(line);
    return split && !split->key.empty() && ascii_lower(split->key) == wanted;
  };
  const std::string line = std::string(key) + " = " + ini_value(value);
  std::string out;
  bool replaced = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // `end` points past the '\n', so each copied line keeps its own line end.
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view current = text.substr(at, end - at);
    if (is_key_line(current)) {
      // The new line takes the CRLF or LF end of the line it replaces.
      if (!replaced) out += line + (current.ends_with("\r\n") ? "\r\n" : "\n");
      replaced = true;
    } else {
      out += current;
    }
    at = end;
  }
  if (!replaced) {
    // Without this, a key appended to text whose last line has no '\n' would be glued onto that
    // line.
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    out += line + '\n';
  }
  return out;
}

// Writes every key in a fixed order, each under comments explaining it; code page 852 fields are
// turned back into UTF-8. technical_user_folder is always written empty, since no field of
// Settings is written for it.
std::string settings_file_text(const Settings& s) {
  std::string j16;
  for (const std::string& entry : s.j16_companies)
    j16 += (j16.empty() ? "" : ", ") + cp852_to_utf8(entry);
  std::string out;
  auto comment = [&](std::string_view text) { out.append(text).append("\n"); };
  auto line = [&](std::string_view key, std::string_view value) {
    out.append(key).append(" =");
    // An empty value gives "key =" with no trailing blank.
    if (!value.empty()) out.append(" ").append(ini_value(value));
    out.append("\n");
  };
  comment("# durezezi settings of this installation (UTF-8, key = value).");
  comment("# Lines starting with # are comments; unknown keys are ignored.");
  comment("# Relative program paths are taken from this directory; an empty value means none.");
  comment("");
  comment("# Tax number that replaces the company's in online test mode (file osateszt present).");
  line("test_tax_number", s.test_tax_number);
  comment("");
  comment("# The software developer, as the online invoice reports and the notification");
  comment("# screen name it: tax number (11 digits) and contact e-mail.");
  line("developer_tax_number", s.developer_tax_number);
  line("developer_email", cp852_to_utf8(s.developer_email));
  comment("");
  comment("# Companies that settle form J16, separated by commas: record numbers of");
  comment("# DIVAVO/bfoceg.dbf (1, 002) or company names.");
  line("j16_companies", j16);
  comment("");
  comment("# Print tool: prints list files and turns them into PDFs.");
  line("print_tool", path_utf8(s.print_tool));
  comment("# Command the print tool hands a PDF to.");
  line("print_command", s.print_command);
  comment("# Viewer for lists, XML and PDF files; empty: the program's own pager.");
  line("viewer", path_utf8(s.viewer));
  comment("# Outside online invoice sender reading osaprm.txt; empty: the program's own");
  comment("# exchange with the service.");
  line("sender", path_utf8(s.sender));
  comment("# Schema validator of the invoice data, which prints \"XML OK\" for a valid");
  comment("# document; empty: the program's own check against the schemas in OSA/.");
  line("validator", path_utf8(s.validator));
  comment("# Starter of the authority's form filler; empty: found through abevjavapath.cfg.");
  line("form_filler", path_utf8(s.form_filler));
  comment("");
  comment("# Devices of the printer ports lpt1 to lpt3 (workstation printer codes 1 to 3).");
  line("lpt1", path_utf8(s.printer_ports[0]));
  line("lpt2", path_utf8(s.printer_ports[1]));
  line("lpt3", path_utf8(s.printer_ports[2]));
  comment("");
  comment("# The online invoice service in production and in test mode (HTTPS, the");
  comment("# certificate checked against online_ca_file when set, else the system's).");
  comment("# online_plain_local = yes allows plain http:// to this machine (a simulator).");
  line("online_url", s.online_url);
  line("online_test_url", s.online_test_url);
  line("online_ca_file", path_utf8(s.online_ca_file));
  line("online_plain_local", s.online_plain_local ? "yes" : "no");
  comment("# Longest wait for one answer of the service, in seconds.");
  line("online_timeout", std::to_string(s.online_timeout));
  comment("# Folder of the workstations' technical-user files (password hash and keys,");
  comment("# readable by their owner only); empty: the user's configuration folder.");
  line(kTechnicalUserFolderKey, "");
  comment("");
  comment("# Access code of the workstations with right code 1, as a SHA-512 crypt hash;");
  comment("# set it with durezezi-setup --access-code. Empty: no code is asked.");
  line("access_code_hash", s.access_code_hash);
  return out;
}

// An all-digit entry is a record number: "002" matches record 2; at most nine digits are taken,
// which keeps std::stol within a long. Any other entry is compared with the company name, both
// trimmed and upper-cased; a blank name never matches.
bool Settings::settles_j16(long company_record, std::string_view company_name) const {
  const std::string name = upper(trim(company_name));
  for (const std::string& entry : j16_companies) {
    const bool number = !entry.empty() && std::all_of(entry.begin(), entry.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
    if (number ? entry.size() <= 9 && std::stol(entry) == company_record
               : upper(trim(entry)) == name && !name.empty())
      return true;
  }
  return false;
}

bool Settings::access_code_matches(std::string_view typed) const {
  // An empty hash means no access code is set, so anything typed is accepted.
  if (access_code_hash.empty()) return true;
  if (typed.find('\0') != std::string_view::npos) return false;
  // Hashing the typed code with the stored hash as setting reuses its salt and rounds, so a right
  // code reproduces the stored string exactly; nullopt means the hash could not be computed and
  // counts as a mismatch.
  const std::optional<std::string> hashed = crypto::sha512_crypt(typed, access_code_hash);
  if (!hashed) return false;
  const std::string_view result(*hashed);
  if (result.size() != access_code_hash.size()) return false;
  // Compared in full whatever the first difference, so the time taken does
  // not tell how much of a guess was right.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < result.size(); ++i)
    diff |= static_cast<unsigned char>(result[i] ^ access_code_hash[i]);
  return diff == 0;
}

std::optional<fs::path> Settings::printer_device(std::string_view lport) const {
  // Blanks and case are ignored: "LPT2 " gives the second port's device; any other name gives
  // nullopt.
  const std::string port = ascii_lower(trim_blanks(lport));
  for (int i = 0; i < 3; ++i)
    if (port == "lpt" + std::to_string(i + 1)) return printer_ports[i];
  return std::nullopt;
}

fs::path Settings::program_file(const fs::path& root, const fs::path& program) {
  // An empty path means no program is configured; a relative one is resolved under `root`.
  if (program.empty()) return {};
  if (program.is_absolute()) return program;
  return find_path(root, path_utf8(program));
}

std::string hash_access_code(std::string_view code) {
  // access_code_matches refuses any code holding a NUL, so such a code could never be entered; a
  // fresh setting supplies a new salt for each hash.
  if (code.find('\0') != std::string_view::npos)
    throw std::invalid_argument("an access code cannot hold a NUL byte");
  return *crypto::sha512_crypt(code, crypto::new_sha512_crypt_setting());
}

}  // namespace dz::session
