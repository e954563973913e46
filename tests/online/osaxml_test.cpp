// OSAXML on a real installation: the invoice in entry's buffers becomes a
// stored, valid document; a storno tells whether its original predates online
// reporting; a document that fails its check is shown and never stored; an
// outside validator gets a work file of its own.
#include "online/osaxml.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "documents.h"
#include "online/stored_document.h"
#include "online/vat_rate.h"
#include "session/year_tables.h"
#include "support/file_bytes.h"
#include "support/installed_session.h"

namespace dz::online {
namespace {

namespace fs = std::filesystem;
namespace key = term::key;
using data::szamla;
using testing::Document;

// The error_code overload is used, so a directory that is missing yields an empty set instead of
// an exception.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename());
  return names;
}

class OsaxmlTest : public ::testing::Test {
 protected:
  // An invoice as entry leaves it when it is confirmed: the header in the
  // record buffer, and one line of an item of the demo installation.
  void enter(std::string_view number, std::string_view type, std::string_view original = "") {
    data::RecordBuffer& b = s.buffer();
    b.set(szamla::SZAMSZAM, std::string(number));
    b.set(szamla::TIPUS, std::string(type));
    b.set(szamla::HSBSZAM, pad_right(original, 6));
    b.set(szamla::KIBDAT, *Date::from_ymd(2024, 3, 15));
    b.set(szamla::TELJDAT, *Date::from_ymd(2024, 3, 14));
    b.set(szamla::ESEDAT, *Date::from_ymd(2024, 3, 15));
    b.set(szamla::FIZMOD, std::string("P"));
    b.set(szamla::HIVBIZ, pad_right("SZ000007", 20));
    N = 0;
    AFAKODO.assign(s.lists.vat_keys.size(), Decimal());
  }
  void add_line(std::string_view code, std::string_view unit, const char* price,
                std::string_view vat_key) {
    data::InvoiceLines& l = s.data.lines;
    ++N;
    l.CIKKSZ[N] = pad_right(code, 11);
    l.CIKKN[N] = pad_right("Bérfőzési díj"_cp, 30);
    l.CIKKN2[N] = pad_right("", 30);
    l.MEG[N] = pad_right(unit, 3);
    l.MENNY[N] = Decimal(1);
    l.EAR[N] = l.ERT[N] = *Decimal::parse(price);
    l.SZAF[N] = std::string(vat_key);
    for (std::size_t i = 0; i < AFAKODO.size(); ++i)
      if (vat_code(s.lists.vat_keys[i]) == vat_key) AFAKODO[i] += l.ERT[N];
  }

  // The number is lowered in the file name, so "A00001" is stored as "sza00001.xml" in the XMLKNYV
  // directory.
  fs::path stored(std::string_view number) const {
    return XMLKNYV(s.paths) / ("sz" + lower(number) + ".xml");
  }
  // This directory holds the schemas, and the outside validator's script and work files.
  fs::path osa() const { return inst.installation().root / "OSA"; }

  dz::testing::InstalledSession inst;
  session::Session& s = inst.session();
  // These two hold the line count and the per-key bases that OSAXML takes, built up by enter and
  // add_line.
  int N = 0;
  std::vector<Decimal> AFAKODO;
};

TEST_F(OsaxmlTest, AConfirmedInvoiceIsStoredUnderItsNumber) {
  enter("A00001", "V ");
  add_line("01", "l", "2362.20", "27");
  add_line("50", "db", "3333", "AK");
  // The item table is moved to record 2, so the check at the end shows that OSAXML leaves it
  // there.
  xbase::Table& items = *session::year_table(s.data, "cikk");
  items.go_to(2);

  EXPECT_TRUE(OSAXML(s, N, AFAKODO));

  // The stored path is kept with a backslash and the number's own case, and map_path resolves it
  // to the lowercased file that stored() names.
  EXPECT_EQ(s.identity.TAROLXML, "OSAXML\\szA00001.xml");
  EXPECT_EQ(session::map_path(s.paths, s.identity.TAROLXML), stored("A00001"));
  const std::string document = dz::testing::read_bytes(stored("A00001"));
  testing::expect_valid(document);
  const Document read(document);
  // The item master's product code of the fee, the demo company as supplier.
  EXPECT_EQ(read.text("//d:line[1]//d:productCodeCategory"), "SZJ");
  EXPECT_EQ(read.text("//d:line[1]//d:productCodeValue"), "110110");
  EXPECT_EQ(read.text("//d:line[2]//d:vatOutOfScope/d:case"), "ATK");
  EXPECT_EQ(read.text("//d:supplierName"), cp852_to_utf8(s.company.CEGN) + " ");
  // The 27 line of 2362.20 is grossed up to 2999.994, which rounds to 3000, and the AK line of
  // 3333 is added without VAT, giving 6333.
  EXPECT_EQ(read.text("//d:invoiceGrossAmount"), "6333");

  // Nothing else is left behind, and the items are where they were.
  EXPECT_EQ(files_in(XMLKNYV(s.paths)), std::set<std::string>{"sza00001.xml"});
  for (const std::string& name : files_in(osa())) EXPECT_TRUE(name.ends_with(".xsd")) << name;
  EXPECT_EQ(items.recno(), 2u);
  // No screen waited for a key, so no message was shown.
  EXPECT_EQ(inst.terminal().waits(), 0);
}

TEST_F(OsaxmlTest, AStornoTellsWhetherItsOriginalPredatesOnlineReporting) {
  // Two originals are stored one day apart, on either side of the point where the storno's flag
  // changes.
  data::TypedTable<szamla> invoices = data::area_table<szamla>(s.data);
  for (const auto& [number, issued] : {std::pair{"A00010", Date::from_ymd(2018, 7, 1)},
                                       std::pair{"A00011", Date::from_ymd(2018, 7, 2)}}) {
    invoices->append_blank();
    invoices.put(szamla::SZAMSZAM, std::string(number));
    invoices.put(szamla::TIPUS, std::string("V "));
    invoices.put(szamla::KIBDAT, *issued);
  }
  invoices->commit();

  // Only the earlier original outside test mode gives true; the later one, a number not on file,
  // and the earlier one in test mode all give false.
  const struct {
    const char* original;
    bool test_mode;
    const char* modify_without_master;
  } cases[] = {{"A00010", false, "true"},
               {"A00011", false, "false"},
               {"A00099", false, "false"},
               {"A00010", true, "false"}};
  int number = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.original) + (c.test_mode ? " in test mode" : ""));
    s.identity.OSAT = c.test_mode;
    // The storno numbers count up from A00021, so no case overwrites another case's document.
    const std::string storno = "A000" + std::to_string(++number);
    enter(storno, "VU", c.original);
    add_line("01", "l", "-1181.10", "27");
    ASSERT_TRUE(OSAXML(s, N, AFAKODO));
    const Document read(dz::testing::read_bytes(stored(storno)));
    EXPECT_EQ(read.text("//d:originalInvoiceNumber"), c.original);
    EXPECT_EQ(read.text("//d:modifyWithoutMaster"), c.modify_without_master);
    EXPECT_EQ(read.text("//d:lineNumberReference"), "2");
  }
}

// A change of an invoice is numbered as the authority's samples number the
// changes of theirs: the first, a correction of one line, and the second, a
// storno of the original's five lines and the correction's one, each line
// after every line the original has had before it.
TEST_F(OsaxmlTest, ChangesAreNumberedAsTheAuthoritysSamplesNumberTheirs) {
  // Stores an invoice header and the given count of blank line records for it; a plain invoice
  // gets a blank original number, and a change points to A00001.
  const auto store = [&](std::string_view number, std::string_view type, int lines) {
    data::TypedTable<szamla> invoices = data::area_table<szamla>(s.data);
    invoices->append_blank();
    invoices.put(szamla::SZAMSZAM, std::string(number));
    invoices.put(szamla::TIPUS, std::string(type));
    invoices.put(szamla::HSBSZAM, std::string(type == "V " ? "      " : "A00001"));
    invoices.put(szamla::KIBDAT, *Date::from_ymd(2024, 3, 1));
    invoices->commit();
    data::TypedTable<data::tetel> stored_lines = data::area_table<data::tetel>(s.data);
    for (int i = 0; i < lines; ++i) {
      stored_lines->append_blank();
      stored_lines.put(data::tetel::SZAMSZAM, std::string(number));
      stored_lines.put(data::tetel::TIPUS, std::string(type));
    }
    stored_lines->commit();
  };
  // The original is stored with five lines, as in the samples.
  store("A00001", "V ", 5);
  const struct {
    const char* number;
    const char* type;
    int lines;
    const char* sample;
  } changes[] = {{"A00009", "VH", 1, "modositas-es-ervenytelenites-1.xml"},
                 {"A00047", "VU", 6, "modositas-es-ervenytelenites-2.xml"}};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.sample);
    enter(c.number, c.type, "A00001");
    for (int i = 0; i < c.lines; ++i) add_line("01", "l", "-100", "27");
    ASSERT_TRUE(OSAXML(s, N, AFAKODO));
    const Document ours(dz::testing::read_bytes(stored(c.number)));
    const Document sample(
        dz::testing::read_bytes(testing::shared_schemas() / "samples" / "data" / c.sample));
    EXPECT_EQ(ours.text("//d:originalInvoiceNumber"), "A00001");
    for (const char* leaf : {"//d:modifyWithoutMaster", "//d:modificationIndex"})
      EXPECT_EQ(ours.text(leaf), sample.text(leaf)) << leaf;
    // The line counts must match before lines are compared one by one, or the loop would compare
    // lines that one side lacks.
    ASSERT_EQ(ours.count("//d:line"), sample.count("//d:line"));
    for (int i = 1; i <= c.lines; ++i)
      for (const char* leaf : {"d:lineNumber", "d:lineModificationReference/d:lineNumberReference",
                               "d:lineModificationReference/d:lineOperation"}) {
        const std::string xpath = "//d:line[" + std::to_string(i) + "]/" + leaf;
        EXPECT_EQ(ours.text(xpath), sample.text(xpath)) << xpath;
      }
    // Each change is stored once it has been checked, so the second change's lines come after the
    // original's five lines and the correction's one.
    store(c.number, c.type, c.lines);
  }
}

TEST_F(OsaxmlTest, ADocumentThatFailsItsCheckIsShownAndNotStored) {
  enter("A00002", "V ");
  // The price is too large for the document to pass its check.
  add_line("01", "l", "123456789.12", "27");
  // Enter dismisses the error message, and the two Esc presses leave the two pages of the document
  // display.
  inst.type({key::kEnter, key::kEsc, key::kEsc});  // the message, the two pages

  EXPECT_FALSE(OSAXML(s, N, AFAKODO));

  EXPECT_TRUE(inst.showed("Hibás XML!  Így nem tárolható a számla."_cp));
  bool messages = false, document = false;
  // The screens checked are those at which the terminal waited for a key; the check's messages
  // must name the file and the failing element.
  for (const auto& screen : inst.terminal().waited()) {
    messages |= screen.has("XML ellenőrzés: szA00002.xml"_cp) && screen.has("lineNetAmount");
    document |= screen.has("<invoiceNumber>A00002</invoiceNumber>");
  }
  EXPECT_TRUE(messages);
  EXPECT_TRUE(document);
  EXPECT_FALSE(fs::exists(stored("A00002")));
  // A rejected document leaves the stored path empty.
  EXPECT_EQ(s.identity.TAROLXML, "");
}

TEST_F(OsaxmlTest, WithoutItsSchemasNoDocumentPasses) {
  // Without invoiceData.xsd the schemas cannot be read, so the document is shown as failing
  // instead of being stored.
  fs::remove(osa() / "invoiceData.xsd");
  enter("A00001", "V ");
  add_line("01", "l", "1181.10", "27");
  inst.type({key::kEnter, key::kEsc, key::kEsc});

  EXPECT_FALSE(OSAXML(s, N, AFAKODO));
  bool told = false;
  for (const auto& screen : inst.terminal().waited())
    told |= screen.has("A sémák nem olvashatók"_cp) && screen.has("invoiceData.xsd");
  EXPECT_TRUE(told);
  EXPECT_FALSE(fs::exists(stored("A00001")));
}

TEST_F(OsaxmlTest, AnOutsideValidatorChecksAWorkFileOfItsOwn) {
  s.settings.validator = "OSA/szvalid";
  // The script logs its first and third arguments and the file named in its second, with
  // "-xmlfile=" stripped; it reports OK only when the file holds invoice number A00001.
  dz::testing::write_bytes(osa() / "szvalid",
                           "#!/bin/sh\n"
                           "f=${2#-xmlfile=}\n"
                           "echo \"$1 $3 $f\" >> args.txt\n"
                           "if grep -q '<invoiceNumber>A00001<' \"$f\"; then echo 'XML OK';\n"
                           "else echo 'Element invoiceNumber: nem ez'; fi\n");
  // The script is made executable for its owner so that it can be run as the validator.
  fs::permissions(osa() / "szvalid", fs::perms::owner_all);

  enter("A00001", "V ");
  add_line("01", "l", "1181.10", "27");
  EXPECT_TRUE(OSAXML(s, N, AFAKODO));
  EXPECT_TRUE(fs::exists(stored("A00001")));

  enter("A00003", "V ");
  add_line("01", "l", "1181.10", "27");
  inst.type({key::kEnter, key::kEsc, key::kEsc});
  EXPECT_FALSE(OSAXML(s, N, AFAKODO));
  EXPECT_FALSE(fs::exists(stored("A00003")));
  bool told = false;
  for (const auto& screen : inst.terminal().waited()) told |= screen.has("nem ez");
  EXPECT_TRUE(told);

  // Each check had a file of its own, named for the workstation, and removed.
  const std::string args = dz::testing::read_bytes(osa() / "args.txt");
  // The first logged call must begin with the validate flag and the schema name, followed by a
  // work file that starts with "sz01-", the workstation's name.
  EXPECT_EQ(args.find("-xmlvalidate -xsdfile=invoiceData.xsd sz01-"), 0u) << args;
  // Every work file is removed after its check, so no name starting with "sz0" remains in OSA.
  for (const std::string& name : files_in(osa())) EXPECT_FALSE(name.starts_with("sz0")) << name;
}

}  // namespace
}  // namespace dz::online
