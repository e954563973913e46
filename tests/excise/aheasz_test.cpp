// The tax-audit export on the demo year's six invoices (an invoice to each of
// four customers, a correction and the storno of the first): the dialog typed
// key by key, the selection by period and number range, the refused input,
// the empty period, a document the schema refuses, and item 4 of
// "Számlázás". Every export is checked against the schema the set-up
// installed and against the published one.
#include "excise/aheasz.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "core/cp852.h"
#include "report/xml_schema.h"
#include "support/file_bytes.h"
#include "support/scenario.h"

namespace dz::excise {
namespace {

using namespace dz::testing;
namespace fs = std::filesystem;

struct Dialog {
  const char* exported = "20240107";
  const char* first = "20240101";
  const char* last = "20241231";
  const char* first_number = "";
  const char* last_number = "";
};

class AheaszTest : public ScenarioTest {
 protected:
  AheaszTest() : ScenarioTest({.demo_invoices = true}) {}
  void SetUp() override { s.set_context("szamla"); }

  fs::path file(std::string_view name = "aea0107.xml") const {
    return inst.installation().year / name;
  }

  // Each field typed and left with Enter.
  void type_dialog(const Dialog& d) {
    for (const char* text : {d.exported, d.first, d.last, d.first_number, d.last_number}) {
      type(text);
      type({key::kEnter});
    }
  }

  // The closing message named the file: its full name, or as much of its
  // directory as the row leaves room for before the name.
  bool told_file_name() const {
    const std::string head("AhEAsz fájl: "_cp);
    const std::string full = file().string();
    return std::any_of(inst.terminal().messages.begin(), inst.terminal().messages.end(),
                       [&](const std::string& m) {
                         if (!m.starts_with(head) || m.size() > 80) return false;
                         const std::string shown = m.substr(head.size());
                         if (shown == full) return true;
                         return shown.starts_with("...") && full.ends_with(shown.substr(3)) &&
                                shown.ends_with("/aea0107.xml");
                       });
  }

  // The file checked against both schemas; its invoice count.
  std::string exported_count(const fs::path& path) {
    const std::string document = read_bytes(path);
    const char* shared = std::getenv("DUREZEZI_SHARED");
    const fs::path published =
        fs::path(shared ? shared : "../shared") / "schemas" / "aea2013" / "szamla.xsd";
    for (const fs::path& schema : {inst.installation().root / "AEA" / "szamla.xsd", published}) {
      const report::XmlVerdict verdict = report::check_against(schema, document);
      EXPECT_TRUE(verdict.valid) << schema << (verdict.messages.empty() ? "" : verdict.messages[0]);
    }
    const std::size_t at = document.find("<export_szla_db>");
    return at == std::string::npos
               ? ""
               : document.substr(at + 16, document.find('<', at + 16) - at - 16);
  }
};

TEST_F(AheaszTest, SelectsByPeriodAndNumberRange) {
  struct Case {
    Dialog dialog;
    const char* count;
    std::vector<const char*> numbers;  // present
  };
  const Case cases[] = {
      {{}, "6", {"A00001", "A00006"}},
      {{.first = "20240201", .last = "20240229"}, "2", {"A00002", "A00003"}},
      {{.first_number = "A00002", .last_number = "A00004"}, "3", {"A00002", "A00004"}},
      {{.first = "20240301", .last = "20240331", .first_number = "A00001", .last_number = "A00005"},
       "2",
       {"A00004", "A00005"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    fs::remove(file());
    type_dialog(c.dialog);
    type({key::kEnter});  // the closing message
    AHEASZ(s);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(exported_count(file()), c.count);
    const std::string document = read_bytes(file());
    for (const char* number : c.numbers)
      EXPECT_NE(document.find(std::string("<szlasorszam>") + number), std::string::npos) << number;
    EXPECT_TRUE(told_file_name());
  }
}

// The demo storno names the invoice it cancels; its blank delivery date is
// written as its issue date. The file is made as any new file is, not private
// to its writer.
TEST_F(AheaszTest, TheDemoStornoIsACancellingInvoice) {
  type_dialog({.first_number = "A00006", .last_number = "A00006"});
  type({key::kEnter});
  AHEASZ(s);
  ASSERT_EQ(exported_count(file()), "1");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(file()).permissions(), static_cast<fs::perms>(0666 & ~mask));
  const std::string document = read_bytes(file());
  EXPECT_NE(document.find("<szlatipus>4</szlatipus>"), std::string::npos);
  EXPECT_NE(document.find("<eredeti_sorszam>A00001</eredeti_sorszam>"), std::string::npos);
  EXPECT_NE(document.find("<szladatum>2024-03-05</szladatum>\r\n      <teljdatum>2024-01-15"),
            std::string::npos);
}

// A refused value keeps the cursor in its field and the message row says
// why: the corrected value typed there next is the one the export takes.
TEST_F(AheaszTest, RefusedInputKeepsTheCursorInItsField) {
  struct Case {
    const char* what;
    std::vector<const char*> fields;  // each typed and left with Enter
    std::size_t refused;              // the field whose Enter the message follows
    const char* message;              // UTF-8
    const char* count;
  };
  const Case cases[] = {
      {"backwards number range",
       {"20240107", "20240101", "20241231", "A00003", "A00001", "A00004"},
       4,
       "A záró számlaszám nem lehet a kezdő előtt!",
       "2"},
      {"first number without a last",
       {"20240107", "20240101", "20241231", "A00003", "", "A00003"},
       4,
       "A záró számlaszám nem lehet a kezdő előtt!",
       "1"},
      {"last date before the first",
       {"20240107", "20240301", "20240229", "20240331", "", ""},
       2,
       "A záró dátum nem lehet a kezdő előtt!",
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file());
    inst.terminal().messages.clear();
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      type(c.fields[i]);
      type({key::kEnter});
      if (i == c.refused) type({key::kEnter});  // the message
    }
    type({key::kEnter});  // the closing message
    AHEASZ(s);
    EXPECT_TRUE(showed(utf8_to_cp852(c.message)));
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(exported_count(file()), c.count);
  }
}

// The file is named after the export date: an emptied one is refused.
TEST_F(AheaszTest, AnEmptyExportDateIsRefused) {
  type({key::kCtrlY, key::kEnter, key::kEnter});  // refused, its message
  type_dialog({});
  type({key::kEnter});  // the closing message
  AHEASZ(s);
  EXPECT_TRUE(showed("Üres a mező!"_cp));
  ASSERT_TRUE(fs::exists(file()));
  EXPECT_EQ(exported_count(file()), "6");
}

// The dialog with the export date preset to the processing date; Esc,
// confirmed, leaves it with nothing written.
TEST_F(AheaszTest, TheDialogAsTheUserSeesItAndEscLeavesIt) {
  type({key::kEsc, key::kLeft, key::kEnter});  // "Vissza a menühöz:" Igen
  AHEASZ(s);
  const RecordingTerminal::Shown first = inst.terminal().waited().front();
  EXPECT_EQ(first.text(2, 2, 42), " Adóhatósági ellenőrzési adatszolgáltatás "_cp);
  EXPECT_EQ(first.attr(2, 2), term::parse_attr("n/g"));
  EXPECT_EQ(first.text(4, 3, 25), "Export dátuma: 2024.03.15"_cp);
  EXPECT_EQ(first.text(7, 3, 29), "Idöszak kezdö és záró dátuma:"_cp);
  EXPECT_EQ(first.text(7, 43, 1), "-");
  EXPECT_EQ(first.text(9, 3, 8), " illetve");
  EXPECT_EQ(first.text(11, 3, 25), "számla sorszámtartománya:"_cp);
  EXPECT_EQ(first.text(11, 35, 1), "-");
  const std::vector<RecordingTerminal::Shown> screens = inst.terminal().waited();
  EXPECT_TRUE(std::any_of(screens.begin(), screens.end(),
                          [](const auto& shown) { return shown.has("Vissza a menühöz"_cp); }));
  for (const auto& entry : fs::directory_iterator(inst.installation().year))
    EXPECT_FALSE(entry.path().filename().string().starts_with("aea")) << entry.path();
}

// Each invoice is counted on the bottom row as it is written, and again as
// the written file is checked.
TEST_F(AheaszTest, TheRunningCountShowsEachInvoice) {
  type_dialog({});
  type({key::kEnter});
  AHEASZ(s);
  const std::vector<std::string>& rows = inst.terminal().messages;
  auto at = rows.begin();
  for (const char* count : {"1", "2", "3", "4", "5", "6"}) {
    at = std::find(at, rows.end(), count);
    EXPECT_NE(at, rows.end()) << count;
  }
  EXPECT_TRUE(showed("XML ellenőrzés: 1 / 6"_cp));
  EXPECT_TRUE(showed("XML ellenőrzés: 6 / 6"_cp));
}

TEST_F(AheaszTest, AnEmptyPeriodWritesNoFile) {
  type_dialog({.first = "20241201", .last = "20241231"});
  type({key::kEnter});
  AHEASZ(s);
  EXPECT_TRUE(showed("Az időszakban nincs számla, fájl nem készült."_cp));
  EXPECT_FALSE(fs::exists(file()));
}

// Sets `field` to `value` in every record of `table` whose `key` trims to
// `key_value`.
void set_where(session::Session& s, std::string_view table, std::string_view key,
               std::string_view key_value, std::string_view field, std::string_view value) {
  xbase::Table& t = open_table(s, table);
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    t.go_to(r);
    if (data::trimmed_text(t, key) == key_value) t.put(field, xbase::Value(std::string(value)));
  }
  t.commit();
}

// The year directory holds no export and nothing half-written.
void expect_no_export(const fs::path& year) {
  for (const auto& entry : fs::directory_iterator(year)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("aea") && name != "aeahiany.prn") << name;
  }
}

// What the schema would refuse is listed before anything is written: each
// invoice with its customer's code and what is missing, in the pager, and no
// file is left.
TEST_F(AheaszTest, MissingMasterDataIsListedAndNothingIsWritten) {
  struct Change {
    const char* table;
    const char* key;
    const char* key_value;
    const char* field;
    const char* value;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::vector<const char*> rows;  // UTF-8, blanks as in the list
  };
  const Case cases[] = {
      {"street",
       {{"vevo", "VSZKOD", "1010", "UTCA", ""}},
       {"A00002   1010      nincs utca (közterület neve)"}},
      {"post code and town of one customer, on both its invoices",
       {{"vevo", "VSZKOD", "1002", "IRSZAM", ""}, {"vevo", "VSZKOD", "1002", "HELYSEG", ""}},
       {"A00004   1002      nincs irányítószám", "A00004   1002      nincs település",
        "A00005   1002      nincs irányítószám", "A00005   1002      nincs település"}},
      {"short post code",
       {{"vevo", "VSZKOD", "1003", "IRSZAM", "123"}},
       {"A00003   1003      az irányítószám 4 jegynél rövidebb"}},
      {"customer not in the master data",
       {{"szamla", "SZAMSZAM", "A00003", "VSZKOD", "9999"}},
       {"A00003   9999      nincs ilyen vevő a törzsben"}},
      {"item not in the master data",
       {{"tetel", "CIKKSZAM", "11", "CIKKSZAM", "XX9"}},
       {"A00002   1010      nincs ilyen cikk a törzsben: XX9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstalledSession fresh({.demo_invoices = true});
    fresh.session().set_context("szamla");
    for (const Change& ch : c.changes)
      set_where(fresh.session(), ch.table, ch.key, ch.key_value, ch.field, ch.value);
    for (const char* text : {"20240107", "20240101", "20241231", "", ""}) {
      fresh.type(text);
      fresh.type({key::kEnter});
    }
    fresh.type({key::kEnter, key::kEnter, key::kEsc});  // the message, the screen, the pager
    AHEASZ(fresh.session());
    EXPECT_TRUE(fresh.showed("Hiányos törzsadatok! Az export nem készült el."_cp));
    const std::string list = read_bytes(fresh.installation().year / "aeahiany.prn");
    for (const char* row : c.rows)
      EXPECT_NE(list.find(utf8_to_cp852(row)), std::string::npos) << row;
    bool paged = false;
    for (const auto& shown : fresh.terminal().waited())
      paged = paged || shown.has(utf8_to_cp852(c.rows[0]));
    EXPECT_TRUE(paged);
    expect_no_export(fresh.installation().year);
  }
}

// What the master-data check lets through still meets the schema: the user
// sees the validator's message in the pager and no file is left looking
// finished.
TEST_F(AheaszTest, ADocumentTheSchemaRefusesIsShownAndNotWritten) {
  set_where(s, "vevo", "VSZKOD", "1010", "ADOSZAM", "1234");
  type_dialog({});
  type({key::kEnter, key::kEsc, key::kEsc});  // the message, the two pagers
  AHEASZ(s);
  EXPECT_TRUE(showed("Hibás XML! Az export nem készült el."_cp));
  bool listed = false;
  for (const auto& shown : inst.terminal().waited())
    listed = listed || (shown.has("XML ellenőrzés: aea0107.xml"_cp) && shown.has("adoszam"));
  EXPECT_TRUE(listed);
  expect_no_export(inst.installation().year);
}

// "Számlázás" is right of the item lit first; its item 4.
TEST_F(AheaszTest, ItemFourOfSzamlazas) {
  type({key::kRight, key::kEnter});
  type("4");
  type_dialog({});
  type({key::kEnter});  // the closing message
  type({key::kEsc, key::kEsc});
  app::main_menu(s);
  EXPECT_EQ(exported_count(file()), "6");
}

}  // namespace
}  // namespace dz::excise
