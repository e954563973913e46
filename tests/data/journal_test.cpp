/*
 * Tests journalling when a vevo record is saved. The fixture opens vevo in area 1 and runs PUBI
 * and BEOLV on its first record; each test then edits X-prefixed fields in s.buffer. save() locks
 * the record, calls ZSURBA and then CSERE, and unlocks. A name change copies the stored record
 * into zvevo, while a telephone change or another table writes nothing there. A busy zvevo gives a
 * message and the save still goes through.
 */
#include "data/journal.h"

#include <gtest/gtest.h>

#include "core/text.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/record_ops.h"
#include "data_fixture.h"
#include "support/child_holder.h"

namespace dz::data {
namespace {

using namespace testing;
using dz::testing::ChildHolder;

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    make_table(dir / "vevo.dbf", table_spec("vevo").structure,
               {{{"VSZKOD", std::string("K1")},
                 {"VSZNEV", std::string("Kovács Ábel"_cp)},
                 {"TELEFON", std::string("111")}}});
    make_table(dir / "zvevo.dbf", table_spec("zvevo").structure);
    // A fixed date and workstation, so the tests can check that MODDAT becomes KDATE and XUR
    // becomes "07".
    s.KDATE = *Date::from_ymd(2023, 11, 20);
    s.workstation = "07";
    s.areas.select(1);
    ASSERT_TRUE(NETUSE(s, dir / "vevo", "vevo", false, 1));
    PUBI(s);
    s.areas.current_table()->go_top();
    BEOLV(s);
  }

  // Saves the edited buffer the way the modify screen does.
  void save() {
    ASSERT_TRUE(RECLOCK(s, 5));
    ZSURBA(s);
    CSERE(s);
    s.areas.current_table()->unlock();
  }

  std::uint32_t journal_records() {
    auto z = open_table(dir / "zvevo.dbf");
    // Counts zero when zvevo cannot be opened.
    return z ? z->record_count() : 0;
  }

  TempDir dir;
  TestSession t{dir.path()};
  DataSession& s = t.session;
};

TEST_F(Journal, TelephoneChangeIsNotJournalled) {
  s.buffer.set("XTELEFON", std::string("222"));
  save();
  EXPECT_EQ(journal_records(), 0u);
  EXPECT_EQ(s.buffer.text("XUR"), "07");
  xbase::Table& v = *s.areas.current_table();
  EXPECT_EQ(text(v, "TELEFON"), pad_right("222", 24));
  EXPECT_EQ(std::get<Date>(v.get("MODDAT")), s.KDATE);
  EXPECT_TRUE(t.messages.empty());
}

TEST_F(Journal, NameChangeKeepsTheOldVersion) {
  s.buffer.set("XVSZNEV", std::string("Kovács Béla"_cp));  // shorter than the field
  save();
  EXPECT_EQ(s.areas.current(), 1);
  EXPECT_EQ(text(*s.areas.current_table(), "VSZNEV"), pad_right("Kovács Béla"_cp, 30));
  s.areas.close_all();
  auto z = open_table(dir / "zvevo.dbf");
  ASSERT_EQ(z->record_count(), 1u);
  z->go_top();
  EXPECT_EQ(text(*z, "VSZNEV"), pad_right("Kovács Ábel"_cp, 30));
  EXPECT_EQ(text(*z, "TELEFON"), pad_right("111", 24));
  // The journal holds the record as stored before the save, and the fixture's record never had a
  // MODDAT.
  EXPECT_TRUE(std::get<Date>(z->get("MODDAT")).empty());  // the old version, as stored
}

TEST_F(Journal, OtherTablesAreNotJournalled) {
  make_table(dir / "cefre.dbf", table_spec("cefre").structure, {{}});
  s.areas.select(2);
  ASSERT_TRUE(NETUSE(s, dir / "cefre", "cefre", false, 1));
  s.buffer.set("XVSZNEV", std::string("x"));
  ZSURBA(s);
  EXPECT_EQ(journal_records(), 0u);
}

TEST_F(Journal, BusyJournalIsReportedAndTheSaveGoesOn) {
  s.buffer.set("XVSZNEV", std::string("Más"_cp));
  {
    ChildHolder other(dir / "zvevo.dbf", xbase::Access::kExclusive);
    ASSERT_TRUE(other.holding());
    save();
    // Five waits pass while zvevo is held exclusively; then one message naming zvevo is given, and
    // area 1 stays current.
    EXPECT_EQ(t.waits.size(), 5u);
  }
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages[0], "Más matat itt! zvevo"_cp);
  EXPECT_EQ(s.areas.current(), 1);
  EXPECT_EQ(text(*s.areas.current_table(), "VSZNEV"), pad_right("Más"_cp, 30));
  EXPECT_EQ(journal_records(), 0u);
}

}  // namespace
}  // namespace dz::data
