// The list of the customers and of the mash kinds, driven from the keys on
// a real installation and read back from the list file it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "report/pager.h"
#include "support/file_bytes.h"
#include "support/installed_session.h"
#include "support/table_rows.h"

namespace dz::master {
namespace {

namespace key = term::key;
using data::cefre;
using data::vevo;
using testing::Row;

std::string text(std::string_view s) {
  return std::string(s);
}

class ListaTest : public ::testing::Test {
 protected:
  session::Session& s() { return inst_.session(); }

  // Records added through the session, which holds its tables open.
  void add(int area, const std::vector<Row>& rows) {
    xbase::Table& t = data::table_in_area(s().data, area);
    for (const Row& row : rows) {
      t.append_blank();
      for (const auto& [name, value] : row) t.put(name, value);
    }
    t.commit();
  }

  // Five customers, stored out of code order. By code: Papp, Ábel, Bodnár,
  // Ördög, Oláh; by name Á follows A and Ö follows O, before the next letter.
  void add_customers() {
    const auto customer = [](std::string_view code, std::string_view name,
                             std::string_view household) {
      return Row{{"VSZKOD", text(code)},       {"VSZNEV", text(name)},
                 {"HTART", text(household)},   {"IRSZAM", text("3895")},
                 {"HELYSEG", text("Gönc"_cp)}, {"UTCA", text("Fő"_cp)},
                 {"KOZTERJ", text("utca")},    {"HAZSZAM", text("7")}};
    };
    Row papp = {{"VSZKOD", text("2001")},
                {"VSZNEV", text("Papp Éva"_cp)},
                {"ADOSZAM", text("8392011425")},
                {"TELEFON", text(" +36 1 234 5678")},
                {"IRSZAM", text("1052")},
                {"HELYSEG", text("Budapest")},
                {"KERUL", text("V.")},
                {"UTCA", text("Váci"_cp)},
                {"KOZTERJ", text("utca")},
                {"HAZSZAM", text("12")},
                {"EPUL", text("B")},
                {"LEP", text("2")},
                {"EM", text("3")},
                {"AJTO", text("12")}};
    add(vevo::kArea,
        {customer("2004", "Ördög Pál"_cp, ""), std::move(papp),
         customer("2005", "Oláh Gyula"_cp, ""), customer("2003", "Bodnár Imre"_cp, "07"),
         customer("2002", "Ábel Anna"_cp, "07")});
  }

  // The list file's lines as the pager shows them, "<page>" at a page break.
  std::vector<std::string> listed() const {
    const std::string bytes = testing::read_bytes(inst_.installation().year / "torzsl.prn");
    std::vector<std::string> lines;
    for (const report::PagerLine& l : report::pager_lines(bytes))
      lines.push_back(l.page_break ? "<page>" : std::string(trim_right(l.text)));
    return lines;
  }

  // The heading of the first page: the company and the page, the program
  // and the date, the title, and the rule three lines further.
  std::vector<std::string> heading(std::string_view title) {
    const std::string company = s().company.CEGN;
    return {"",
            company + std::string(70 - company.size(), ' ') + "lap   1",
            "Durezezi" + std::string(67 - 8, ' ') + "2024.03.15",
            std::string((78 - title.size()) / 2, ' ') + text(title),
            "",
            "",
            rule()};
  }

  static std::string rule() { return std::string(78, "─"_cp[0]); }

  testing::InstalledSession inst_{{.demo_data = false}};
};

TEST_F(ListaTest, CustomersByCodeOnTheScreen) {
  add_customers();
  s().set_context("vevo");
  inst_.type({key::kEnter, key::kEnter, key::kEsc});  // the screen, by code, out of the pager
  s().registry.entry_points.call("LISTA", s());

  std::vector<std::string> expected = heading("Bérfőzető, vevő lista"_cp);
  const auto first_line = [](std::string_view code, std::string_view household,
                             std::string_view name, std::string_view tax, std::string_view phone) {
    return std::string(trim_right(pad_right(code, 8) + "  " + pad_right(household, 2) + "  " +
                                  pad_right(name, 30) + "  " + pad_right(tax, 10) + "  " +
                                  std::string(phone)));
  };
  const std::string gonc = text("  3895 Gönc Fő utca 7"_cp);
  const std::vector<std::string> entries = {
      first_line("2001", "", "Papp Éva"_cp, "8392011425", "+36 1 234 5678"),
      text("  1052 Budapest V. Váci utca 12 B 2 3 12"_cp),
      first_line("2002", "07", "Ábel Anna"_cp, "", ""),
      gonc,
      first_line("2003", "07", "Bodnár Imre"_cp, "", ""),
      gonc,
      first_line("2004", "", "Ördög Pál"_cp, "", ""),
      gonc,
      first_line("2005", "", "Oláh Gyula"_cp, "", ""),
      gonc,
  };
  expected.insert(expected.end(), entries.begin(), entries.end());
  expected.push_back(rule());
  expected.push_back("    5  rekord");
  EXPECT_EQ(listed(), expected);

  const auto screens = inst_.terminal().waited();
  ASSERT_GE(screens.size(), 3u);
  EXPECT_NE(screens[1].rows.at(24).find("Sorrend:"), std::string::npos);
  EXPECT_TRUE(screens.back().has("Bérfőzető, vevő lista"_cp));  // the pager shows the list
}

TEST_F(ListaTest, CustomerOrderIsChosenAndCodeOrderComesBack) {
  add_customers();
  s().set_context("vevo");
  struct Case {
    const char* name;
    std::vector<term::Key> order_keys;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"Kód, preselected", {key::kEnter}, {"2001", "2002", "2003", "2004", "2005"}},
      {"Név: Á after A, Ö after O",
       {key::kRight, key::kEnter},
       {"2002", "2003", "2005", "2004", "2001"}},
      {"Esc keeps the code order", {key::kEsc}, {"2001", "2002", "2003", "2004", "2005"}},
  };
  for (const Case& c : cases) {
    inst_.type({key::kEsc});  // the list goes nowhere, the file stays
    for (term::Key k : c.order_keys) inst_.type({k});
    s().registry.entry_points.call("LISTA", s());
    const std::vector<std::string> lines = listed();
    std::vector<std::string> codes;
    for (std::size_t i = 7; i + 2 < lines.size(); i += 2) codes.push_back(lines[i].substr(0, 4));
    EXPECT_EQ(codes, c.codes) << c.name;
    EXPECT_EQ(data::table_in_area(s().data, vevo::kArea).order(), 1) << c.name;
  }
}

TEST_F(ListaTest, MashKindsOneLineEachByName) {
  add(cefre::kArea, {{{"CEFREP", text("SZILVA")}, {"VTSZ", text("22089038")}, {"CK", text("03")}},
                     {{"CEFREP", text("ALMA")}, {"VTSZ", text("22089071")}, {"CK", text("01")}}});
  s().set_context("cefre");
  inst_.type({key::kEsc});  // nowhere: no order is asked for the mash kinds
  s().registry.entry_points.call("LISTA", s());

  std::vector<std::string> expected = heading("Cefre/párlat lista"_cp);
  expected.push_back("  ALMA            22089071   01");
  expected.push_back("  SZILVA          22089038   03");
  expected.push_back(rule());
  expected.push_back("    2  rekord");
  EXPECT_EQ(listed(), expected);
  EXPECT_EQ(inst_.terminal().waits(), 1);
}

TEST_F(ListaTest, AnEmptyTableIsListedUnderItsHeading) {
  s().set_context("cefre");
  inst_.type({key::kEsc});
  s().registry.entry_points.call("LISTA", s());
  std::vector<std::string> expected = heading("Cefre/párlat lista"_cp);
  expected.push_back(rule());
  expected.push_back("    0  rekord");
  EXPECT_EQ(listed(), expected);
}

// The page is full when an entry has reached row 64: the next entry starts
// a new page under a new heading.
TEST_F(ListaTest, PageBreakAtTheSixtyFourthRow) {
  struct Case {
    const char* table;
    int records, lines_per_entry, entries_on_first_page;
    std::vector<term::Key> keys;  // the destination, and the order for the customers
  };
  for (const Case& c :
       {Case{"cefre", 60, 1, 58, {key::kEsc}}, Case{"vevo", 31, 2, 29, {key::kEsc, key::kEnter}}}) {
    std::vector<Row> rows;
    for (int i = 1; i <= c.records; ++i) {
      const std::string n = std::to_string(100 + i).substr(1);
      rows.push_back(
          c.lines_per_entry == 1
              ? Row{{"CEFREP", "FAJTA" + n}}
              : Row{{"VSZKOD", "30" + n}, {"VSZNEV", "Vevo " + n}, {"IRSZAM", text("3895")}});
    }
    const data::TableSpec& def = data::table_spec(c.table);
    add(def.work_area, rows);
    s().set_context(c.table);
    for (term::Key k : c.keys) inst_.type({k});
    s().registry.entry_points.call("LISTA", s());

    const std::vector<std::string> lines = listed();
    const std::size_t first_page = 7 + c.entries_on_first_page * c.lines_per_entry;
    ASSERT_EQ(first_page, 65u) << c.table;  // the last entry ends on row 64
    ASSERT_GT(lines.size(), first_page + 2) << c.table;
    EXPECT_EQ(lines[first_page], "<page>") << c.table;
    EXPECT_NE(lines[first_page + 2].find("lap   2"), std::string::npos) << c.table;
    const std::size_t second_page = lines.size() - first_page - 1;
    const int rest = c.records - c.entries_on_first_page;
    EXPECT_EQ(second_page, 7u + rest * c.lines_per_entry + 2) << c.table;
    EXPECT_EQ(lines.back(), pad_left(std::to_string(c.records), 5) + "  rekord") << c.table;
  }
}

TEST_F(ListaTest, ToPdfThroughThePrintTool) {
  add(cefre::kArea, {{{"CEFREP", text("KORTE")}, {"VTSZ", text("22089038")}, {"CK", text("02")}}});
  s().set_context("cefre");
  inst_.type({key::kRight, key::kEnter, key::kEnter});  // PDF-be; the message of where it is
  s().registry.entry_points.call("LISTA", s());
  const std::filesystem::path pdf = inst_.installation().year / "torzsl.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(testing::read_bytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_TRUE(inst_.showed("Elkészült: "_cp));
}

}  // namespace
}  // namespace dz::master
