// The register browse (BONGESZ of "divavo") and its in-place cell editor
// KEPAR, on a real installation started by the program's start-up.
#include "master/bongesz.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/indexes.h"
#include "data/journal.h"
#include "session/year_tables.h"
#include "support/child_holder.h"
#include "support/installed_session.h"
#include "support/scenario.h"
#include "support/table_rows.h"

namespace dz::master {
namespace {

namespace key = term::key;

Date day(int y, int m, int d) {
  return *Date::from_ymd(y, m, d);
}

struct RegisterBrowse : ::testing::Test {
  testing::InstalledSession inst;
  session::Session& s = inst.session();

  void SetUp() override {
    // One job, written through the session's open register.
    testing::empty_table(s, "divavo");
    xbase::Table& reg = this->reg();
    reg.append_blank();
    for (const auto& [name, value] : testing::Row{{"AVBIZSZAM", std::string("BF00001")},
                                                  {"AVDATUM", day(2024, 3, 1)},
                                                  {"SZARMDAT", day(2024, 3, 2)},
                                                  {"NY", std::string(" ")},
                                                  {"SZESZADO", Decimal(12000)}})
      reg.put(name, value);
    reg.commit();
    reg.go_top();
  }

  xbase::Table& reg() { return *session::year_table(s.data, "divavo"); }
  xbase::Value field(std::string_view name) {
    xbase::Table& t = reg();
    t.go_top();
    return t.get(name);
  }
  // Right arrows from the first column to the column of `name`.
  void to_column(std::string_view name) {
    for (int i = 0; i < reg().field_index(name); ++i) inst.type({key::kRight});
  }
  void browse() {
    s.set_context("divavo");
    EXPECT_NO_THROW(s.registry.entry_points.call("BONGESZ", s));
  }
};

TEST_F(RegisterBrowse, FramesEveryFieldUnderItsNameWithTheRecordCount) {
  inst.type({key::kEsc});
  browse();
  const auto& shown = inst.last_screen();
  const ui::KitState& v = s.screen();
  EXPECT_EQ(shown.text(v.MXS, 32, 15), "ESC  -  kilépés"_cp);
  EXPECT_EQ(shown.text(3, 0, 1), "╠"_cp);  // joined to the main screen's sides above
  EXPECT_EQ(shown.text(3, v.MXO, 1), "╣"_cp);
  EXPECT_EQ(shown.text(3, v.MXO - 5, 5), "    1");
  EXPECT_EQ(shown.text(4, 1, 25), "AVBIZSZAM      AVDATUM   ");
  EXPECT_EQ(shown.text(6, 1, 12), "BF00001     ");
  // The browse starts on the first column.
  EXPECT_EQ(shown.attr(6, 1), v.SZINDBE.set.enhanced());
}

TEST_F(RegisterBrowse, PutsBackThePageDownAndHelpBindings) {
  term::Bindings& keys = s.kit.console().bindings();
  ASSERT_TRUE(keys.bound(key::kPgDn));
  const bool help = keys.bound(key::kF1);
  inst.type({key::kPgDn, key::kEsc});
  browse();
  EXPECT_TRUE(keys.bound(key::kPgDn));
  EXPECT_EQ(keys.bound(key::kF1), help);
}

TEST_F(RegisterBrowse, AKeyOnAReadOnlyColumnOnlyMovesTheCursorRight) {
  inst.type({key::of('5'), key::kEsc});
  browse();
  const auto& shown = inst.last_screen();
  EXPECT_EQ(shown.text(6, 1, 12), "BF00001     ");
  EXPECT_EQ(shown.attr(6, 1), s.screen().SZINDBE.set.standard());
  EXPECT_EQ(shown.attr(6, 16), s.screen().SZINDBE.set.enhanced());  // AVDATUM
  EXPECT_EQ(std::get<std::string>(field("AVBIZSZAM")), "BF00001     ");
}

TEST_F(RegisterBrowse, TheReturnDateTypedIsWrittenToTheJob) {
  to_column("SZARVDAT");
  inst.type({key::kEnter});
  inst.type("20240320");
  inst.type({key::kEnter, key::kEsc});
  browse();
  EXPECT_EQ(std::get<Date>(field("SZARVDAT")), day(2024, 3, 20));
}

TEST_F(RegisterBrowse, ThePrintedFlagIsEditedAtWorkstation01) {
  to_column("NY");
  inst.type({key::of('*'), key::kEnter, key::kEsc});
  browse();
  EXPECT_EQ(std::get<std::string>(field("NY")), "*");
}

TEST_F(RegisterBrowse, ThePrintedFlagIsReadOnlyAtAnotherWorkstation) {
  s.data.workstation = "02";
  to_column("NY");
  // No input opens: the key is dropped and Esc leaves the browse.
  inst.type({key::of('*'), key::kEsc});
  browse();
  EXPECT_EQ(std::get<std::string>(field("NY")), " ");
}

TEST_F(RegisterBrowse, ARecordLockedElsewhereShowsMatatAndWritesNothing) {
  // The register shared, as on a network, with its first job locked by
  // another workstation.
  const data::TableSpec& def = data::table_spec("divavo");
  s.data.areas.close(session::work_area("divavo"));
  s.data.areas.select(session::work_area("divavo"));
  ASSERT_TRUE(data::NETUSE(s.data, inst.table_file("divavo"), "divavo", true, 1));
  data::open_indexes(reg(), def);
  reg().go_top();
  testing::ChildHolder other(inst.table_file("divavo"), xbase::Access::kShared,
                             [](xbase::Table& t) {
                               t.go_to(1);
                               return t.lock_record();
                             });
  ASSERT_TRUE(other.holding());

  to_column("SZARVDAT");
  inst.type({key::kEnter});
  inst.type("20240320");
  // Enter leaves the input; the space acknowledges the message.
  inst.type({key::kEnter, key::of(' '), key::kEsc});
  browse();
  EXPECT_TRUE(inst.showed(trim(data::MATAT)));
  other.let_go();
  EXPECT_TRUE(std::get<Date>(field("SZARVDAT")).empty());
}

}  // namespace
}  // namespace dz::master
