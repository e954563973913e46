// Searching: prefixes without regard to case, stepping both ways to the ends,
// modifying with the customer journal, deleting for good, and the deletions
// that would leave documents pointing at nothing refused.
#include "master/kereses.h"

#include "core/cp852.h"
#include "support/scenario.h"

namespace dz::master {
namespace {

using namespace dz::testing;

class KeresesTest : public ScenarioTest {
 protected:
  // " Keresés ", then the criteria: `name` typed into the name field.
  void search_name(std::string_view name) {
    type({key::kEnter, key::kEnter, key::kEnter});  // code and household passed
    type(name);
    type({key::kPgDn});
  }
  // Leaves the step choice and then the search function.
  void leave() { type({key::kEsc, key::kEsc}); }
  // The customer codes the form showed while the steps were offered, each
  // once for as long as it stayed.
  std::vector<std::string> codes_offered() const {
    std::vector<std::string> codes;
    for (const auto& shown : inst.terminal().waited()) {
      if (!shown.has("Következö"_cp)) continue;
      std::string code(trim(shown.text(2, 8, 8)));
      if (codes.empty() || codes.back() != code) codes.push_back(std::move(code));
    }
    return codes;
  }
  // A field of the journal, which is open only while a change is saved.
  std::optional<std::string> journal_field(std::string_view code, std::string_view field) {
    auto opened = xbase::Table::open(inst.table_file("zvevo"), xbase::Access::kExclusive);
    if (!opened.table) return std::nullopt;
    for (std::uint32_t r = 1; r <= opened.table->record_count(); ++r) {
      opened.table->go_to(r);
      if (data::trimmed_text(*opened.table, "VSZKOD") == code)
        return data::trimmed_text(*opened.table, field);
    }
    return std::nullopt;
  }
};

TEST_F(KeresesTest, EmptyCriteriaFindTheFirstAndNextStepsThroughEveryRecordToTheEnd) {
  use("vevo");
  const std::uint32_t n = live_records(s, "vevo");
  type({key::kEnter, key::kPgDn});
  for (std::uint32_t i = 0; i < n; ++i) type({key::kEnter});  // the last one has no next
  type({key::kEnter});                                        // the pop-up
  leave();
  KERESES(s);
  EXPECT_TRUE(showed("Nincs több ilyen következö rekord!"_cp));
  const std::vector<std::string> codes = codes_offered();
  ASSERT_EQ(codes.size(), n);
  EXPECT_EQ(codes.front(), "1001");
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST_F(KeresesTest, LowerCasePrefixFindsAccentedCapitalsAndPreviousStopsAtTheFirst) {
  use("vevo");
  add_row(s, "vevo",
          {{"VSZKOD", xbase::Value(std::string("0500"))},
           {"VSZNEV", xbase::Value(std::string("ÁRVAI ÉVA"_cp))}});
  add_row(s, "vevo",
          {{"VSZKOD", xbase::Value(std::string("3000"))},
           {"VSZNEV", xbase::Value(std::string("ÁRVAI ÖDÖN"_cp))}});
  search_name("árv");
  type({key::kRight, key::kEnter});  // Elözö on the first match
  type({key::kEnter});               // the pop-up
  type({key::kEnter});               // Következö
  leave();
  KERESES(s);
  EXPECT_TRUE(showed("Nincs több ilyen elözö rekord!"_cp));
  // "Elözö" left the first match on the form; "Következö" went on from it.
  EXPECT_EQ(codes_offered(), (std::vector<std::string>{"0500", "3000"}));
}

TEST_F(KeresesTest, ModifyingANameWritesItAndJournalsTheOldOne) {
  use("vevo");
  search_name("kiss");
  type({key::kRight, key::kRight, key::kEnter});  // Módositás
  type({key::kEnter, key::kEnter, key::kCtrlY});
  type("Kiss Zoltánné");
  type({key::kPgDn, key::kEnter});  // "Jó:" Igen
  leave();
  KERESES(s);
  EXPECT_EQ(field_where(s, "vevo", "VSZKOD", "1008", "VSZNEV"), "Kiss Zoltánné"_cp);
  EXPECT_EQ(journal_field("1008", "VSZNEV"), "Kiss Zoltán"_cp);
}

TEST_F(KeresesTest, EscInModifyWritesNothing) {
  use("vevo");
  search_name("kiss");
  type({key::kRight, key::kRight, key::kEnter});
  type({key::kEnter, key::kEnter, key::kCtrlY});
  type("Valaki Más");
  type({key::kEsc, key::kLeft, key::kEnter});  // "Vissza a menühöz:" Igen
  leave();
  KERESES(s);
  EXPECT_EQ(field_where(s, "vevo", "VSZKOD", "1008", "VSZNEV"), "Kiss Zoltán"_cp);
}

TEST_F(KeresesTest, DeletingRemovesForGoodButNotWhatAJobOrInvoiceUses) {
  use("vevo");
  add_row(s, "divavo",
          {{"AVBIZSZAM", xbase::Value(std::string("A-1"))},
           {"VSZKOD", xbase::Value(std::string("1008"))}});
  const std::uint32_t n = live_records(s, "vevo");
  search_name("kiss");
  type({key::kEnd, key::kLeft, key::kEnter});  // Törlés
  type({key::kEnter});                         // the pop-up that refuses
  search_name("moln");
  type({key::kEnd, key::kLeft, key::kEnter});
  type({key::kLeft, key::kEnter});  // "Biztosan törölni akarja:" Igen
  type({key::kEsc});
  KERESES(s);
  EXPECT_TRUE(showed("A bérfőzető szerepel a főzések között, nem törölhető!"_cp));
  EXPECT_TRUE(field_where(s, "vevo", "VSZKOD", "1008", "VSZNEV"));
  EXPECT_FALSE(field_where(s, "vevo", "VSZKOD", "1009", "VSZNEV"));
  EXPECT_EQ(open_table(s, "vevo").record_count(), n - 1);  // packed at once
}

TEST_F(KeresesTest, TheConstantsStayWhileTheYearHasInvoices) {
  use("konst");
  add_row(s, "szamla", {{"SZAMSZAM", xbase::Value(std::string("000001"))}});
  type({key::kEnter, key::kPgDn});
  type({key::kEnd, key::kLeft, key::kEnter, key::kEnter});
  leave();
  KERESES(s);
  EXPECT_TRUE(showed("Az évben már van főzés vagy számla, nem törölhető!"_cp));
  EXPECT_EQ(live_records(s, "konst"), 1u);
}

TEST_F(KeresesTest, AnEmptyTableSaysSo) {
  use("cikk");
  xbase::Table& items = open_table(s, "cikk");
  for (std::uint32_t r = 1; r <= items.record_count(); ++r) {
    items.go_to(r);
    items.mark_deleted();
  }
  items.pack();
  type({key::kEnter});
  KERESES(s);
  EXPECT_TRUE(showed("Üres az állomány."_cp));
}

}  // namespace
}  // namespace dz::master
