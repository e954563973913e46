/*
 * Tests record operations on a session holding one invoice in szamla (work area 6) and one
 * register record in divavo (work area 5). Each table is opened with NETUSE and given buffer
 * variables with PUBI. BEOLV reads the current record into one shared buffer, where a field name
 * maps to a single X-prefixed variable whatever its table. TINI, INI and INISZ blank parts of that
 * buffer. CSERE writes the buffer back to the current record and adds the work area to s.MUPD.
 */
#include "data/record_ops.h"

#include <gtest/gtest.h>

#include "core/cp852.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data_fixture.h"

namespace dz::data {
namespace {

using namespace testing;
using xbase::Value;

class RecordOps : public ::testing::Test {
 protected:
  void SetUp() override {
    make_table(dir / "szamla.dbf", table_spec("szamla").structure,
               {{{"SZAMSZAM", std::string("000017")},
                 {"TIPUS", std::string("V ")},
                 {"VSZKOD", std::string("K0042")},
                 {"VEGOSSZ", *Decimal::parse("1270.50")},
                 {"TELJDAT", day(2023, 10, 2)},
                 {"LEZAR", true},
                 {"SZMEGJ", std::string("megjegyzés"_cp)}}});
    make_table(dir / "divavo.dbf", table_spec("divavo").structure,
               {{{"AVBIZSZAM", std::string("A1")}, {"VSZKOD", std::string("K0001")}}});
    // NETUSE and PUBI act on the selected area, so each table is selected before it is opened and
    // given its variables.
    s.areas.select(6);
    ASSERT_TRUE(NETUSE(s, dir / "szamla", "szamla", false, 1));
    PUBI(s);
    s.areas.select(5);
    ASSERT_TRUE(NETUSE(s, dir / "divavo", "divavo", false, 1));
    PUBI(s);
  }

  // dir is declared before t so that it is built first; t's session is made on dir.path().
  TempDir dir;
  TestSession t{dir.path()};
  DataSession& s = t.session;
};

TEST_F(RecordOps, FieldsOfTheSameNameShareOneVariable) {
  s.areas.select(5);
  s.areas.current_table()->go_top();
  BEOLV(s);
  // The value is padded to the field's width of 8.
  EXPECT_EQ(s.buffer.text("XVSZKOD"), "K0001   ");
  s.areas.select(6);
  s.areas.current_table()->go_top();
  BEOLV(s);
  // The register's form reads what the invoice left there.
  s.areas.select(5);
  EXPECT_EQ(s.buffer.text("xvszkod"), "K0042   ");
  // 1270.50 and 1270.5 compare equal, so Decimal compares by value and not by text.
  EXPECT_EQ(s.buffer.number("XVEGOSSZ"), *Decimal::parse("1270.5"));
  EXPECT_EQ(s.buffer.date("XTELJDAT"), day(2023, 10, 2));
  EXPECT_TRUE(s.buffer.flag("XLEZAR"));
  // Memo fields have no buffer variable.
  EXPECT_FALSE(s.buffer.has("XSZMEGJ"));
  // Neither the invoice's memo SZMEGJ nor the register's memo MEGJEGYZ gets a variable from PUBI
  // or BEOLV.
  EXPECT_FALSE(s.buffer.has("XMEGJEGYZ"));
}

// PUBI on a table whose variables already exist leaves the values BEOLV put there.
TEST_F(RecordOps, PubiKeepsExistingValues) {
  s.areas.select(6);
  s.areas.current_table()->go_top();
  BEOLV(s);
  s.areas.select(5);
  PUBI(s);
  EXPECT_EQ(s.buffer.text("XVSZKOD"), "K0042   ");
}

TEST_F(RecordOps, TiniKeepsInvoiceNumberAndType) {
  s.areas.select(6);
  s.areas.current_table()->go_top();
  BEOLV(s);
  // TINI blanks every variable except the invoice number and type; INI then blanks those as well.
  TINI(s);
  EXPECT_EQ(s.buffer.text("XSZAMSZAM"), "000017");
  EXPECT_EQ(s.buffer.text("XTIPUS"), "V ");
  // Blank values differ by kind: spaces to the field width, a zero Decimal, an empty date and
  // false.
  EXPECT_EQ(s.buffer.text("XVSZKOD"), std::string(8, ' '));
  EXPECT_EQ(s.buffer.number("XVEGOSSZ"), Decimal());
  EXPECT_TRUE(s.buffer.date("XTELJDAT").empty());
  EXPECT_FALSE(s.buffer.flag("XLEZAR"));
  INI(s);
  EXPECT_EQ(s.buffer.text("XSZAMSZAM"), "      ");
}

TEST_F(RecordOps, InisZEmptiesTheLineBuffers) {
  s.areas.select(6);
  // MEG[20] is in range only while MBT is greater than 20.
  s.lines.CIKKSZ[3] = "01";
  s.lines.MEG[20] = "x";
  s.lines.ERT[1] = 5;
  s.buffer.set("XSZMEGJ", std::string("régi"_cp));
  // INISZ blanks all MBT line entries and also the header variables, including XSZMEGJ, which was
  // set by name.
  INISZ(s);
  for (int i = 0; i < MBT; ++i) {
    EXPECT_EQ(s.lines.CIKKSZ[i], std::string(11, ' '));
    EXPECT_EQ(s.lines.CIKKN3[i], std::string(30, ' '));
    EXPECT_EQ(s.lines.MEG[i], "");
    EXPECT_EQ(s.lines.SZAF[i], "");
    EXPECT_EQ(s.lines.ERT[i], Decimal());
  }
  EXPECT_EQ(s.buffer.text("XSZMEGJ"), "");
  EXPECT_EQ(s.buffer.text("XVSZKOD"), std::string(8, ' '));
}

TEST_F(RecordOps, CsereWritesCommitsAndMarksTheArea) {
  s.areas.select(6);
  ASSERT_TRUE(ADDREC(s, 5));
  INI(s);
  s.buffer.set("XSZAMSZAM", std::string("000018"));
  s.buffer.set("XVEGOSSZ", *Decimal::parse("99.99"));
  CSERE(s);
  s.areas.current_table()->unlock();
  s.areas.select(5);
  s.areas.current_table()->go_top();
  BEOLV(s);
  CSERE(s);
  s.areas.select(6);
  s.areas.current_table()->go_top();
  // The record is locked before BEOLV and CSERE rewrite it.
  ASSERT_TRUE(RECLOCK(s, 5));
  BEOLV(s);
  CSERE(s);
  // Three CSERE calls, in areas 6, 5 and 6, give "65", so an area already listed is not added
  // again.
  EXPECT_EQ(s.MUPD, "65");

  s.areas.close(6);
  auto reader = open_table(dir / "szamla.dbf");
  // The file holds the original invoice and the one added by ADDREC.
  ASSERT_EQ(reader->record_count(), 2u);
  reader->go_to(2);
  EXPECT_EQ(text(*reader, "SZAMSZAM"), "000018");
  EXPECT_EQ(std::get<Decimal>(reader->get("VEGOSSZ")), *Decimal::parse("99.99"));
  // The memo of the first invoice is untouched by CSERE.
  reader->go_to(1);
  // Record 1 was rewritten by CSERE above, yet its memo stays, since memos have no buffer variable
  // to write from.
  EXPECT_EQ(reader->memo(reader->field_index("SZMEGJ")), "megjegyzés"_cp);
}

TEST_F(RecordOps, CsereWithAFaultyBufferWritesNothing) {
  s.areas.select(5);
  xbase::Table& t = *s.areas.current_table();
  t.go_top();
  BEOLV(s);
  s.buffer.set("XAVBIZSZAM", std::string("A2"));
  // XCEFL1 holds text where the divavo field needs a number.
  s.buffer.set("XCEFL1", std::string("not a number"));
  EXPECT_THROW(CSERE(s), std::logic_error);
  // The valid change to XAVBIZSZAM is not written either, so CSERE checks the whole buffer before
  // it writes any field; the field is 12 wide.
  EXPECT_EQ(text(t, "AVBIZSZAM"), std::string("A1") + std::string(10, ' '));
  // A failed CSERE does not add the area to MUPD.
  EXPECT_EQ(s.MUPD, "");
}

}  // namespace
}  // namespace dz::data
