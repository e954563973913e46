// The rules of the returns without a screen: the certificate ranges of the
// J16 settlement, the form filler's path file, and the import document's
// escaping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp852.h"
#include "excise/form_filler.h"
#include "excise/form_import.h"
#include "excise/j16_settlement.h"
#include "import_files.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

// Checks the returns' rules that need no screen: how certificate_ranges groups certificate
// numbers, how form_filler_directory reads the form filler's path file, the import command
// import_argument builds, and how import_document escapes and converts values. The table tests
// loop over their cases and tag each failure with the case's name or input. The import document is
// read back through parse_import, so the values are compared as parsed UTF-8 text rather than as
// raw bytes.
struct RangeCase {
  const char* name;
  // How many leading characters make up the prefix: 1 for "A", 2 for "SZ", and 0 when the whole
  // number counts.
  int prefix;
  std::vector<std::string> numbers;
  std::vector<std::string> ranges;  // "first-last"
};

// A000101 to A000103 follow each other and form one range; A000107 and A000110 have gaps before
// them and stand alone.
TEST(CertificateRanges, FollowingNumbersOfOnePrefixFormARange) {
  const RangeCase cases[] = {
      {"one-letter prefix",
       1,
       {"A000101", "A000102", "A000103", "A000107", "A000110"},
       {"A000101-A000103", "A000107-A000107", "A000110-A000110"}},
      {"two-letter prefix",
       2,
       {"SZ000001", "SZ000002", "SZ000004"},
       {"SZ000001-SZ000002", "SZ000004-SZ000004"}},
      {"stored width kept", 1, {"A000101     ", "A000102     "}, {"A000101     -A000102     "}},
      {"another prefix starts a range",
       1,
       {"A000199", "B000200"},
       {"A000199-A000199", "B000200-B000200"}},
      {"no prefix", 0, {"000998", "000999", "001000"}, {"000998-001000"}},
      {"a letter after the prefix stands alone",
       1,
       {"A00010X", "A00010Y"},
       {"A00010X-A00010X", "A00010Y-A00010Y"}},
      {"a number never continues itself",
       1,
       {"A000101", "A000101"},
       {"A000101-A000101", "A000101-A000101"}},
      {"nothing", 1, {}, {}},
  };
  // Each range is joined as "first-last" so it can be compared with the expected strings, stored
  // trailing spaces included.
  for (const RangeCase& c : cases) {
    std::vector<std::string> got;
    for (const CertificateRange& r : certificate_ranges(c.numbers, c.prefix))
      got.push_back(r.first + "-" + r.last);
    EXPECT_EQ(got, c.ranges) << c.name;
  }
}

// The path starts after the 16 bytes of "abevjava.path = ". Going by the cases, a drive letter is
// dropped, a backslash becomes "/", trailing spaces and CR/LF are cut, and only the first line is
// read.
TEST(FormFillerDirectory, TheLineFromByteSixteen) {
  const struct {
    const char* file;
    const char* dir;  // empty: none
  } cases[] = {
      {"abevjava.path = C:/Program Files/abevjava\r\n", "/Program Files/abevjava"},
      {"abevjava.path = c:\\abevjava  \r\n", "/abevjava"},
      {"abevjava.path = /opt/abevjava\n", "/opt/abevjava"},
      {"abevjava.path = /opt/abevjava\nsecond = line\n", "/opt/abevjava"},
      {"abevjava.path = /opt/abevjava", "/opt/abevjava"},
      {"abevjava.path = \r\n", ""},
      {"abevjava.path", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::optional<fs::path> dir = form_filler_directory(c.file);
    // A missing directory compares as an empty string, so "" covers "none".
    EXPECT_EQ(dir ? dir->string() : std::string(), c.dir) << c.file;
  }
}

// A path 150 characters long comes back cut to its first 100, so the CR LF after it is never
// reached.
TEST(FormFillerDirectory, ReadsAtMostAHundredBytes) {
  const std::string path = "/" + std::string(150, 'a');
  const std::optional<fs::path> dir = form_filler_directory("abevjava.path = " + path + "\r\n");
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->string(), path.substr(0, 100));
}

// The space in "nav j22" stays inside the single argument without quoting.
TEST(ImportArgument, IsOneWordWithTheFullName) {
  EXPECT_EQ(import_argument("/srv/velorin/anyk/nav j22/2024/abc0305.xml"),
            "cmd:file.import /srv/velorin/anyk/nav j22/2024/abc0305.xml");
}

// Every value is escaped and converted: names with "&" and "<" and accented
// capitals come back from the parser as they were typed.
TEST(ImportDocument, EveryValueEscapedAndConverted) {
  FormImport form;
  form.form = "NAV_J22";
  form.name = "Kökény & <Társa> \"Kft\""_cp;
  form.tax_number = "12345676213";
  form.add("0B0001B004A", std::string("ŐRI & ÜTŐ <Bt.>"_cp));
  // A default Date prints as eight spaces, as checked below.
  form.add("0B0001B010A", form_date(Date()));
  form.add("0A0001E0001JA", "");
  form.add("0B0001C0001DA", form_number(*Decimal::parse("150"), 1));
  const std::string bytes = import_document(form);
  // rfind at position 0 tests that the document begins with the declaration and its CR LF.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << bytes;
  const ParsedImport parsed = parse_import(bytes);
  ASSERT_TRUE(parsed.parsed) << bytes;
  EXPECT_EQ(parsed.ns, kImportNamespace);
  EXPECT_EQ(parsed.value("0B0001B004A"), "ŐRI & ÜTŐ <Bt.>");
  EXPECT_EQ(parsed.value("0B0001B010A"), "        ");
  EXPECT_EQ(parsed.value("0A0001E0001JA"), "");
  EXPECT_EQ(parsed.value("0B0001C0001DA"), "150.0");
  // In the raw bytes &, <, > and the quote are entities, and the parser gives them back as typed.
  EXPECT_NE(bytes.find("<nev>Kökény &amp; &lt;Társa&gt; &quot;Kft&quot;</nev>"), std::string::npos)
      << bytes;
}

}  // namespace
}  // namespace dz::excise
