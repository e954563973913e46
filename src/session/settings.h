// The installation's settings file: what the tables do not hold and every
// installation may set differently (the developer's data, the online test
// tax number, the companies that settle J16, the outside programs, the
// printers, the access code of the workstations with right code "1").
//
// The file is `durezezi.ini` in the root directory, UTF-8, one `key = value`
// per line; blank lines and lines starting with "#" are comments, unknown
// keys are ignored (a newer file still works with an older program). A line
// that is not `key = value`, or a value that cannot be right for its key,
// stops the reading with the line's number. A missing file gives the
// defaults. Secrets never go here: the technical user's credentials are in
// `param`, the access code only as a crypt(3) hash.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/routing.h"

namespace dz::session {

inline constexpr std::string_view kSettingsFileName = "durezezi.ini";

// A settings file that cannot be used. line() is the 1-based number of the
// offending line, 0 when the file itself could not be read.
// A settings file the program cannot start with. The message names the file,
// the line and the fault in Hungarian, in code page 852, for the screen.
class SettingsError : public std::runtime_error {
 public:
  SettingsError(int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

// Texts are code page 852 (converted from the file's UTF-8). Program files
// and devices are file-system paths, kept as the file spells them.
struct Settings {
  // The tax number that replaces CEGADO in online test mode (11 digits).
  std::string test_tax_number = "12345676213";
  // The software developer: tax number (11 digits; the software identifier
  // takes its first eight) and contact e-mail of the online reports.
  std::string developer_tax_number = "24681353241";
  std::string developer_email = "durezezi@velorin.example";
  // Companies that settle form J16: each entry a record number of BFOCEG
  // ("1", "001") or a company name (compared trimmed, ignoring case).
  std::vector<std::string> j16_companies;

  // Outside programs. Empty: none. A relative path is taken from the root.
  std::filesystem::path print_tool = "kpw";  // list files to the printer and to PDF
  std::filesystem::path viewer;              // none: the built-in pager shows files
  // An outside sender speaking the parameter-file contract (osaprm.txt);
  // none: the program's own exchange with the service.
  std::filesystem::path sender;
  // The schema validator of the invoice data; none: the program checks the
  // documents itself against the schemas installed in OSA/.
  std::filesystem::path validator;
  std::filesystem::path form_filler;  // none: found through abevjavapath.cfg
  // The command the print tool hands a PDF to (split at blanks).
  std::string print_command = "lp";
  // The devices behind "lpt1" .. "lpt3": device files on Linux, ports
  // (LPT1:) or printer shares (\\server\printer) on Windows.
  std::array<std::filesystem::path, 3> printer_ports = report::default_printer_devices();

  // The online invoice service: its addresses in production and in test
  // mode, up to and with "/invoiceService/v3". Always HTTPS with the
  // service's certificate checked, against `online_ca_file` when set (a
  // local simulator's own certificate), else the system's certificates;
  // plain HTTP only to this machine, and only when `online_plain_local`.
  std::string online_url = "https://api.onlineszamla.nav.gov.hu/invoiceService/v3";
  std::string online_test_url = "https://api-test.onlineszamla.nav.gov.hu/invoiceService/v3";
  std::filesystem::path online_ca_file;
  bool online_plain_local = false;
  // The longest wait for one answer of the service, in seconds.
  int online_timeout = 60;

  // crypt(3) SHA-512 hash ("$6$...") of the access code; empty: none asked.
  std::string access_code_hash;

  bool settles_j16(long company_record, std::string_view company_name) const;

  bool asks_access_code() const { return !access_code_hash.empty(); }
  // The typed code (code page 852, as the console gives it) against the hash.
  // True when no code is set.
  bool access_code_matches(std::string_view typed) const;

  // The device of a printer port "lpt1" .. "lpt3" (any case); nullopt for
  // any other port.
  std::optional<std::filesystem::path> printer_device(std::string_view lport) const;

  // An outside program's file on this installation: an absolute path as set,
  // a relative one under `root` looked up case-insensitively; empty when the
  // program is not set.
  static std::filesystem::path program_file(const std::filesystem::path& root,
                                            const std::filesystem::path& program);
};

// Reads the text of a settings file. Throws SettingsError.
Settings parse_settings(std::string_view utf8_text);

// The settings of the installation at `root`: its durezezi.ini (found
// whatever the case of its name), or the defaults when there is none.
// Throws SettingsError, naming the file in the message.
Settings load_settings(const std::filesystem::path& root);

// The text of a settings file holding `settings`, every key with a comment
// saying what it is for; parse_settings() reads it back to the same values.
std::string settings_file_text(const Settings& settings = {});

// The settings text with `key` set to `value`: the first line of the key
// replaced and any later one dropped, as a later line would win (keys
// compare ignoring case; comments and every other line stay); appended when
// the text has none.
std::string with_setting(std::string_view text, std::string_view key, std::string_view value);

// A crypt(3) SHA-512 hash of an access code (code page 852 bytes) with a
// fresh random salt. Throws std::runtime_error when the system cannot hash.
std::string hash_access_code(std::string_view code);

}  // namespace dz::session
