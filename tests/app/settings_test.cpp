/*
 * Tests the settings layer of the session: parse_settings turns key = value text into a Settings
 * whose unmentioned fields keep their defaults, settings_file_text writes text that parse_settings
 * reads back to the same values, and load_settings looks for the file in an installation root. A
 * bad line surfaces as SettingsError carrying the 1-based line number, with the number also in its
 * message. Further tests cover the J16 company list, the salted access-code hash, the lookup of
 * printer ports by name and the resolution of program files under a root.
 */
#include "session/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/cp852.h"
#include "support/temp_dir.h"

namespace dz::app {
namespace {

using namespace dz::session;

namespace fs = std::filesystem;

using dz::testing::TempDir;

// Creates any missing parent directories first, so a nested name such as OSA/Osa3 can be written
// under a fresh temporary root; binary mode keeps the given line ends byte for byte.
void write_file(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Each case parses its text on its own and runs its check on the result; SCOPED_TRACE tags any
// failed expectation with the case name.
TEST(SettingsParse, ValuesCommentsAndLayout) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const Settings&)> check;
  };
  // A default-constructed Settings gives the expected defaults, so the empty-file case does not
  // restate every default value.
  const Settings defaults;
  const Case cases[] = {
      {"empty file gives the defaults", "",
       [&](const Settings& s) {
         // Compared with the default object rather than a literal, so this holds whatever the
         // default tax number is.
         EXPECT_EQ(s.test_tax_number, defaults.test_tax_number);
         EXPECT_EQ(s.print_tool, fs::path("kpw"));
         EXPECT_TRUE(s.viewer.empty());
         EXPECT_EQ(s.print_command, "lp");
         EXPECT_EQ(s.printer_ports[2], fs::path("/dev/lp2"));
         EXPECT_TRUE(s.j16_companies.empty());
         // With no access_code_hash set, no access code is asked.
         EXPECT_FALSE(s.asks_access_code());
       }},
      {"comments, blank lines, CR LF and a byte-order mark",
       "\xEF\xBB\xBF# top\r\n\r\n   # indented comment\r\n  viewer =  less  \r\n\t\n",
       [](const Settings& s) { EXPECT_EQ(s.viewer, fs::path("less")); }},
      {"keys ignore case, the last of a repeated key wins",
       "PRINT_COMMAND = lpr -P a\nprint_command = lpr -P b\n",
       [](const Settings& s) { EXPECT_EQ(s.print_command, "lpr -P b"); }},
      {"unknown keys are ignored", "colour_scheme = dark\nlpt1 = /dev/usb/lp0\n",
       [](const Settings& s) { EXPECT_EQ(s.printer_ports[0], fs::path("/dev/usb/lp0")); }},
      {"tax numbers plain or grouped",
       "test_tax_number = 11111111-2-42\ndeveloper_tax_number = 24681353241\n",
       [](const Settings& s) {
         // The grouped form keeps only its digits: 8 + 1 + 2 of them give the eleven-digit
         // 11111111242, the same shape as the plain form on the next key.
         EXPECT_EQ(s.test_tax_number, "11111111242");
         EXPECT_EQ(s.developer_tax_number, "24681353241");
       }},
      {"an empty value turns an outside program off", "print_tool =\nsender = \"\"\n",
       [](const Settings& s) {
         // An empty value and a quoted empty string both leave the program path empty.
         EXPECT_TRUE(s.print_tool.empty());
         EXPECT_TRUE(s.sender.empty());
       }},
      {"the online service: production by default over HTTPS, a simulator by choice",
       "online_test_url = http://127.0.0.1:8443/invoiceService/v3/\nonline_plain_local = yes\n"
       "online_timeout = 5\n",
       [](const Settings& s) {
         // online_url was not in the text, so it keeps its default, which is an HTTPS address.
         EXPECT_EQ(s.online_url, "https://api.onlineszamla.nav.gov.hu/invoiceService/v3");
         // The trailing slash of the given test URL is dropped on parsing, and plain HTTP is
         // accepted here because online_plain_local is set.
         EXPECT_EQ(s.online_test_url, "http://127.0.0.1:8443/invoiceService/v3");
         EXPECT_TRUE(s.online_plain_local);
         EXPECT_EQ(s.online_timeout, 5);
         // No CA file was given, so the field stays empty.
         EXPECT_TRUE(s.online_ca_file.empty());
       }},
      {"quotes keep blanks at the ends", "form_filler = \" /opt/anyk/abevjava_start \"\n",
       [](const Settings& s) { EXPECT_EQ(s.form_filler, fs::path(" /opt/anyk/abevjava_start ")); }},
      {"texts reach the program in code page 852",
       "j16_companies = 2, Kökényesi Szeszfőzde , ,007\ndeveloper_email = "
       "fejlesztő@velorin.example\n",
       [](const Settings& s) {
         // The input has four comma-separated items; the blank one between the commas is dropped
         // and the others are trimmed, leaving three.
         ASSERT_EQ(s.j16_companies.size(), 3u);
         // Stored in code page 852, so it is compared with the _cp literal rather than the UTF-8
         // text of the file.
         EXPECT_EQ(s.j16_companies[1], "Kökényesi Szeszfőzde"_cp);
         // Leading zeros are kept as text.
         EXPECT_EQ(s.j16_companies[2], "007");
         EXPECT_EQ(s.developer_email, "fejlesztő@velorin.example"_cp);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(parse_settings(c.text));
  }
}

// Each case must throw. The expected number counts every physical line, blank and comment lines
// included, so the third-line cases point past the lines before them.
TEST(SettingsParse, MalformedLinesAreReportedWithTheirNumber) {
  const struct {
    std::string text;
    int line;
  } cases[] = {
      {"viewer = less\n# fine\nnothing to see here\n", 3},
      {"= value\n", 1},
      {"two words = x\n", 1},
      {"\n\ntest_tax_number = 1234567890\n", 3},
      {"developer_tax_number = 1234567-8-123\n", 1},
      {"developer_email = nobody\n", 1},
      {"lpt2 =\n", 1},
      {"print_command = \"\"\n", 1},
      {"access_code_hash = secret123\n", 1},
      {"online_url = ftp://api.example/invoiceService/v3\n", 1},
      {"online_test_url =\n", 1},
      {"online_plain_local = maybe\n", 1},
      {"online_timeout = 0\n", 1},
      {"online_timeout = 9s\n", 1},
      {"# a\r\nj16_companies = 東京\r\n", 2},
      {"j16_companies = \xC3\n", 1},  // cut UTF-8
  };
  // Cases covered: no '=', empty or two-word keys, a ten-digit or wrongly grouped tax number, an
  // address without '@', an empty port or print command, a hash that is not crypt-shaped, a URL
  // scheme other than http or https, an empty test URL, a non-boolean, a zero or non-numeric
  // timeout, text outside code page 852, and cut UTF-8.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_settings(c.text);
      // Reached only when parse_settings returned normally.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_EQ(e.line(), c.line);
      // The message must carry the number followed by ". sor: ", e.g. "3. sor: " for the first
      // case.
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.line) + ". sor: "), std::string::npos)
          << e.what();
    }
  }
}

// A round trip of every field through settings_file_text and parse_settings, including blanks at
// both ends of a path, an empty program path, code page 852 text and a real hash.
TEST(SettingsFile, WrittenTextReadsBackToTheSameValues) {
  Settings s;
  s.test_tax_number = "11111111242";
  s.developer_tax_number = "13579241213";
  s.developer_email = "fejlesztő@velorin.example"_cp;
  s.j16_companies = {"1", std::string("Kökényesi Szeszfőzde"_cp)};
  s.print_tool = "";
  s.viewer = " viewer with blanks ";
  s.sender = "/opt/osa/osa3";
  s.validator = "OSA/szvalid";
  s.form_filler = "ANYK/abevjava_start";
  s.print_command = "lpr -P szamla";
  s.printer_ports = {"/dev/usb/lp0", "/dev/lp1", "/tmp/port 3"};
  s.access_code_hash = hash_access_code("12345678");
  // online_url is left at its default, so its round trip checks that the default survives writing.
  s.online_test_url = "https://127.0.0.1:8443/invoiceService/v3";
  s.online_ca_file = "OSA/navsim.pem";
  s.online_plain_local = true;
  s.online_timeout = 30;

  // The written text is UTF-8 even though the values are code page 852, as the check at the end
  // shows.
  const std::string text = settings_file_text(s);
  const Settings back = parse_settings(text);
  EXPECT_EQ(back.test_tax_number, s.test_tax_number);
  EXPECT_EQ(back.developer_tax_number, s.developer_tax_number);
  EXPECT_EQ(back.developer_email, s.developer_email);
  EXPECT_EQ(back.j16_companies, s.j16_companies);
  EXPECT_EQ(back.print_tool, s.print_tool);
  EXPECT_EQ(back.viewer, s.viewer);
  EXPECT_EQ(back.sender, s.sender);
  EXPECT_EQ(back.online_url, s.online_url);
  EXPECT_EQ(back.online_test_url, s.online_test_url);
  EXPECT_EQ(back.online_ca_file, s.online_ca_file);
  EXPECT_EQ(back.online_plain_local, s.online_plain_local);
  EXPECT_EQ(back.online_timeout, s.online_timeout);
  EXPECT_EQ(back.validator, s.validator);
  EXPECT_EQ(back.form_filler, s.form_filler);
  EXPECT_EQ(back.print_command, s.print_command);
  EXPECT_EQ(back.printer_ports, s.printer_ports);
  EXPECT_EQ(back.access_code_hash, s.access_code_hash);
  // The file is UTF-8 for the people who edit it.
  EXPECT_NE(text.find("Kökényesi Szeszfőzde"), std::string::npos);
}

// Uses a fresh temporary root each run, so the absence of a settings file at the start is certain.
TEST(SettingsFile, LoadedFromTheRootOrDefaulted) {
  TempDir root;
  // No file: the defaults.
  EXPECT_EQ(load_settings(root.path()).print_tool, fs::path("kpw"));

  // Found whatever the case of its name.
  write_file(root.path() / "DUREZEZI.INI", "viewer = less\n");
  // The file is found under an upper-case name.
  EXPECT_EQ(load_settings(root.path()).viewer, fs::path("less"));

  // A second line without '=' makes the whole load fail rather than keep the first line's value.
  write_file(root.path() / "DUREZEZI.INI", "viewer = less\nbroken\n");
  try {
    load_settings(root.path());
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& e) {
    EXPECT_EQ(e.line(), 2);
    // Unlike parse_settings, the loader's message names the file.
    EXPECT_NE(std::string(e.what()).find("DUREZEZI.INI"), std::string::npos) << e.what();
  }

  // A settings "file" that cannot be read is an error, not the defaults.
  fs::remove(root.path() / "DUREZEZI.INI");
  // A directory under the lower-case name makes the file unreadable; the load must throw, not fall
  // back to the defaults.
  fs::create_directory(root.path() / "durezezi.ini");
  EXPECT_THROW(load_settings(root.path()), SettingsError);
}

// Entries that are record numbers match numerically, so "002" matches 2 but not 20. Name entries
// match the whole name, ignoring case and trailing blanks, so a prefix does not match. An empty
// name matches nothing, and neither does an empty list.
TEST(SettingsJ16, CompaniesByRecordNumberOrName) {
  Settings s;
  s.j16_companies = {"002", std::string("Kökényesi Szeszfőzde"_cp)};
  EXPECT_TRUE(s.settles_j16(2, "Akármi Kft"));
  EXPECT_FALSE(s.settles_j16(20, "Akármi Kft"));
  EXPECT_TRUE(s.settles_j16(1, "KÖKÉNYESI SZESZFŐZDE   "_cp));
  EXPECT_FALSE(s.settles_j16(1, "Kökényesi"_cp));
  EXPECT_FALSE(s.settles_j16(1, ""));
  EXPECT_FALSE(Settings{}.settles_j16(1, "Kökényesi Szeszfőzde"_cp));
}

// The hash is crypt-style SHA-512 ("$6$"), does not contain the code, and uses a new salt on each
// call, so two hashes of one code differ.
TEST(SettingsAccessCode, HashIsSaltedSha512AndChecksTheWholeCode) {
  const std::string code("Pálinka1"_cp);  // 8 characters in code page 852
  Settings s;
  s.access_code_hash = hash_access_code(code);
  EXPECT_TRUE(s.access_code_hash.starts_with("$6$"));
  EXPECT_EQ(s.access_code_hash.find(code), std::string::npos);
  EXPECT_NE(hash_access_code(code), s.access_code_hash);  // a fresh salt each time

  EXPECT_TRUE(s.asks_access_code());
  EXPECT_TRUE(s.access_code_matches(code));
  // Wrong codes: one letter without its accent, a character too few, a character too many, empty,
  // and the right code with a trailing NUL. Each must fail, so the whole string is compared, not a
  // prefix or a C string.
  for (const std::string& wrong :
       {std::string("Palinka1"), std::string("Pálinka"_cp), std::string("Pálinka12"_cp),
        std::string(), std::string("Pálinka1"_cp) + '\0'})
    EXPECT_FALSE(s.access_code_matches(wrong)) << wrong;

  // A hash written by another crypt(3) (the published SHA-512 test vector).
  s.access_code_hash =
      "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/"
      "O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1";
  EXPECT_TRUE(s.access_code_matches("Hello world!"));

  // An empty hash accepts any code.
  EXPECT_TRUE(Settings{}.access_code_matches("anything"));
}

// Port names are matched without regard to case: LPTn maps to printer_ports[n-1], whose defaults
// are /dev/lp0 to /dev/lp2. "W" and LPT4 give no device.
TEST(SettingsPrograms, PortsAndProgramFiles) {
  Settings s;
  EXPECT_EQ(s.printer_device("LPT2"), fs::path("/dev/lp1"));
  EXPECT_EQ(s.printer_device("lpt3"), fs::path("/dev/lp2"));
  EXPECT_FALSE(s.printer_device("W"));
  EXPECT_FALSE(s.printer_device("lpt4"));

  TempDir root;
  write_file(root.path() / "OSA" / "Osa3", "");
  // A relative name is resolved under the root whatever the case of its parts, so "osa/osa3" finds
  // the file OSA/Osa3.
  EXPECT_EQ(Settings::program_file(root.path(), "osa/osa3"), root.path() / "OSA" / "Osa3");
  // An absolute name is returned as it is.
  EXPECT_EQ(Settings::program_file(root.path(), "/usr/bin/less"), fs::path("/usr/bin/less"));
  // An empty name stands for no program and resolves to an empty path.
  EXPECT_TRUE(Settings::program_file(root.path(), "").empty());
}

}  // namespace
}  // namespace dz::app
