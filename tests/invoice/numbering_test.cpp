// Invoice numbers on a real installation: the proposal of the next number,
// the number field's check with its reprint gate, printing again without
// writing, and the end of the range, which keeps the program going.
#include "core/text.h"
#include "invoice/bizony.h"
#include "invoice/entry.h"
#include "invoice_test.h"
#include "support/file_bytes.h"

namespace dz::invoice {
namespace {

class NumberingTest : public InvoiceTest {
 protected:
  void stored_invoice(std::string_view number) {
    add_row(s, "szamla",
            {{"SZAMSZAM", text(number)}, {"TIPUS", text("V ")}, {"VSZKOD", text("1001")}});
  }
  void set(std::string_view variable, std::string_view value) {
    s.buffer().set(variable, text(value));
  }
  std::string proposal() {
    Entry e(s, nullptr);
    set("XTIPUS", "V ");
    KOVET(e);
    return s.buffer().text("XSZAMSZAM");
  }
  // The number field left with `number` typed.
  bool accepted(std::string_view number, Entry& e) {
    set("XSZAMSZAM", number);
    return SZAMSZELL(e);
  }
};

TEST_F(NumberingTest, TheProposalFollowsTheSeriesFromTheRangesFirstNumber) {
  EXPECT_EQ(proposal(), "A00001");
  stored_invoice("A00005");
  EXPECT_EQ(proposal(), "A00006");
  stored_invoice("A00099");
  EXPECT_EQ(proposal(), "A00100");
  set("XISZ", "   100");
  stored_invoice("    12");
  add_row(s, "szamla", {{"SZAMSZAM", text("B00001")}, {"TIPUS", text("X ")}});
  EXPECT_EQ(proposal(), "A00100");  // another series does not count
}

TEST_F(NumberingTest, ShortNumbersAreRefusedAndOthersGoThroughTheReprintGate) {
  Entry e(s, nullptr);
  e.AXSZ = "A00001";
  type_keys({key::kEnter});
  EXPECT_FALSE(accepted("1", e));
  EXPECT_TRUE(showed("Rövid számlaszám! 6 karakteres nem 0-val kezdödö kell!"_cp));
  type_keys({key::kEnter});
  EXPECT_FALSE(accepted("012345", e));
  EXPECT_TRUE(showed("A számlaszám nem kezdődhet 0-val!"_cp));
  EXPECT_TRUE(accepted("A00007", e));  // nothing stored yet: any number
  EXPECT_EQ(s.buffer().text("XSZAMSZAM"), "A00007");

  stored_invoice("A00001");
  e.AXSZ = "A00002";
  EXPECT_TRUE(accepted("A00002", e));
  type_keys({key::kEnter});  // "Vissza"
  EXPECT_FALSE(accepted("A00001", e));
  type_keys({key::kLeft, key::kEnter});  // "Kinyomtatás"
  EXPECT_TRUE(accepted("A00001", e));
  EXPECT_TRUE(e.CSAKNYOM);

  s.workstation.JOGSZ = "1";  // a service session numbers as it likes
  EXPECT_TRUE(accepted("   500", e));
  EXPECT_EQ(s.buffer().text("XSZAMSZAM"), "   500");
  EXPECT_FALSE(e.CSAKNYOM);
}

TEST_F(NumberingTest, PrintingAgainShowsTheInvoiceAsStoredAndWritesNothing) {
  start();
  header("1001");
  line("01", "2");
  line("10", "3");
  confirm();
  leave();
  BIZONY(s);
  // The item's VAT key changes; the stored invoice does not.
  xbase::Table& items = open_table(s, "cikk");
  ASSERT_TRUE(items.seek(pad_right("10", 11)));
  items.put("AFAKULCS", text("5 "));
  items.commit();
  const std::string invoices = read_bytes(inst.table_file("szamla"));
  const std::string lines = read_bytes(inst.table_file("tetel"));

  start({}, "A00001");
  type_keys({key::kLeft, key::kEnter});  // "Kinyomtatás"
  copies();                              // the printout
  start({}, "A00007");
  type_keys({key::kLeft, key::kEnter});
  type_keys({key::kEnter});  // "Nincs ilyen számla!"
  type_keys({key::kEsc, key::kLeft, key::kEnter});
  BIZONY(s);

  EXPECT_EQ(read_bytes(inst.table_file("szamla")), invoices);
  EXPECT_EQ(read_bytes(inst.table_file("tetel")), lines);
  EXPECT_TRUE(showed("Nincs ilyen számla!"_cp));
  const auto& waited = inst.terminal().waited();
  const auto reprint = std::find_if(waited.begin(), waited.end(),
                                    [](const auto& shown) { return shown.has("Példány:"_cp); });
  ASSERT_NE(reprint, waited.end());
  EXPECT_EQ(reprint->text(9, 0, 2), "10");
  EXPECT_EQ(reprint->text(23, 26, 9), "        0");  // nothing moved to 5 %
  EXPECT_EQ(reprint->text(23, 50, 9), "     3071");  // as stored
}

TEST_F(NumberingTest, ANumberTakenBeforeStoringGivesTheNextFreeOneAndSaysSo) {
  s.workstation.JOGSZ = "1";
  add_row(s, "szamla", {{"SZAMSZAM", text("A00001")}, {"TIPUS", text("VH")}});
  start({}, "A00001");  // no such "V " invoice, but its series holds the number
  header("1001");
  line("10", "1");
  confirm_lines();
  type_keys({key::kEnter});  // the message
  copies();
  leave();
  BIZONY(s);
  EXPECT_TRUE(showed("A számlaszám közben foglalt lett: A00001 helyett A00002!"_cp));
  EXPECT_EQ(field_where(s, "szamla", "TIPUS", "V", "SZAMSZAM"), "A00002");
}

TEST_F(NumberingTest, TheEndOfTheRangeIsToldAndTheProgramGoesOn) {
  stored_invoice("A00001");
  set("XUSZ", "A00001");
  type_keys({key::kEnter, key::kEnter});  // "Felvitel", the proposal's message
  type_keys({key::kEnter, key::kEnter});  // type, number: refused for a new invoice
  type_keys({key::kEnter, key::kEnter});  // the message, the proposal's again
  type_keys({key::kEsc, key::kLeft, key::kEnter});
  BIZONY(s);
  EXPECT_TRUE(showed("A00002 már az intervallumon túli!  (konstansok)"_cp));
  EXPECT_EQ(live_records(s, "szamla"), 1u);
}

}  // namespace
}  // namespace dz::invoice
