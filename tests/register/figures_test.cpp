// A job's figures as the job form computes them on a real installation:
// the household's history from the customers and the register, the split,
// the tax, both fee methods with the fee item's price, the frozen printed
// job, and where the figures show on both screen sizes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/cp852.h"
#include "register/job_figures.h"
#include "register_session.h"

namespace dz::reg {
namespace {

using namespace dz::reg::testing;
namespace key = term::key;

class FiguresTest : public RegisterTest {
 protected:
  FiguresTest(dz::testing::InstalledSession::Options options = {.demo_data = false})
      : RegisterTest(options) {
    add_household();
  }

  // The year's constants as the installation has them.
  void demo_constants() {
    set({{"KSZADO", n("1666.93")},
         {"NSZADO", n("3333.85")},
         {"FOZDIJ", n("1500")},
         {"FOZDIJ2", n("1700")},
         {"UST", t("2")},
         {"BRUDIJ", n("0")}});
  }

  Decimal fee_item_price() {
    xbase::Table& items = data::table_in_area(s.data, data::cikk::kArea);
    items.set_order(1);
    EXPECT_TRUE(items.seek("01"));
    return std::get<Decimal>(items.get("EAR"));
  }

  Decimal buffer(const char* name) { return s.buffer().number(std::string("X") + name); }
};

TEST_F(FiguresTest, HouseholdSplitTaxAndFee) {
  struct Case {
    const char* what;
    std::function<void()> job;
    Row constants;  // over the installation's
    const char *used_reduced, *used_general, *reduced, *general, *tax, *fee;
    std::optional<const char*> fee_item_price;  // none: left as it was
    bool exceeded;                              // "Túllépte a kedvezményes adózást!"
  };
  const Row released_10_hlf = {{"KI_L1", n("20.0")}, {"KI_HLF1", n("10.0")}};
  const auto new_job_of = [&](const char* customer, Row fields) {
    return [this, customer, fields] {
      new_job(fields);
      set({{"VSZKOD", t(customer)}});
    };
  };
  const Case cases[] = {
      // 2.0 and 5.0 elsewhere by the first and third member, 10.0 + 4.0 + 1.0
      // in printed jobs; the cancelled and the unprinted job do not count.
      {"every member of the household counts",
       new_job_of("2002", released_10_hlf),
       {},
       "22.0",
       "1.5",
       "10.0",
       "0",
       "16669",
       "30000",
       std::nullopt,
       false},
      {"no household: the customer's own jobs",
       new_job_of("2004", released_10_hlf),
       {},
       "40.0",
       "0",
       "3.0",
       "7.0",
       "28338",
       "30000",
       std::nullopt,
       true},
      // A job of an earlier version: its own and later certificates do not count.
      {"printed without version mark: counted up to its certificate",
       [this] {
         open_job("BF00002");
         set({{"KI_L1", n("8.0")}, {"KI_HLF1", n("4.0")}});
       },
       {},
       "17.0",
       "1.0",
       "4.0",
       "0",
       "6668",
       "12000",
       std::nullopt,
       false},
      {"everything for sale, on the second still",
       new_job_of(
           "2004",
           {{"KI_L1", n("10.0")}, {"KI_HLF1", n("4.5")}, {"ERTK", n("4.5")}, {"UST1", t("2")}}),
       {},
       "40.0",
       "0",
       "0",
       "4.5",
       "15002",
       "17000",
       std::nullopt,
       false},
      {"combined fee of 1 500 Ft/l: the fee item's net price",
       new_job_of("2009", {{"KI_L1", n("10.0")}, {"KI_HLF1", n("5.0")}}),
       {{"KSZADO", n("1000")}, {"FOZDIJ", n("0")}, {"BRUDIJ", n("1500")}},
       "0",
       "0",
       "5.0",
       "0",
       "5000",
       "10000",
       "787.40",
       false},
      {"combined fee, nothing released: the price stays",
       new_job_of("2009", {}),
       {{"FOZDIJ", n("0")}, {"BRUDIJ", n("1500")}},
       "0",
       "0",
       "0",
       "0",
       "0",
       "0",
       std::nullopt,
       false},
      {"printed by this version: frozen though the rates changed",
       [this] { open_job("BF00007"); },
       {{"KSZADO", n("1000")}, {"NSZADO", n("2000")}},
       "11.1",
       "0",
       "3.0",
       "1.0",
       "12345",
       "6789",
       std::nullopt,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    demo_constants();
    set(c.constants);
    c.job();
    const Decimal price_before = fee_item_price();
    inst.terminal().messages.clear();
    if (c.exceeded) type({key::kEnter});
    SZIGO(s);
    EXPECT_EQ(showed("Túllépte a kedvezményes adózást!"_cp), c.exceeded);
    EXPECT_EQ(buffer("KIGHLF"), d(c.used_reduced));
    EXPECT_EQ(buffer("NIGHLF"), d(c.used_general));
    EXPECT_EQ(buffer("KDVHLF"), d(c.reduced));
    EXPECT_EQ(buffer("NRMHLF"), d(c.general));
    EXPECT_EQ(buffer("SZESZADO"), d(c.tax));
    EXPECT_EQ(buffer("BFOZDIJ"), d(c.fee));
    EXPECT_EQ(fee_item_price(), c.fee_item_price ? d(*c.fee_item_price) : price_before);
  }
}

// The fee is charged by the unit the first item has when the job is worked
// out: 75 l released at 46,4 % (34,8 hlf) for 1 500,10 per unit, the unit
// changed from litres to hlf and back during the session.
TEST_F(FiguresTest, TheFeeIsChargedByTheUnitTheItemHasNow) {
  demo_constants();
  set({{"FOZDIJ", n("1500.10")}});
  new_job({{"VSZKOD", t("2009")}, {"KI_L1", n("75.0")}, {"KI_HLF1", n("34.8")}});
  const struct {
    const char *unit, *fee;
  } cases[] = {{"hlf", "52203"}, {"l", "112508"}, {"hlf", "52203"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    xbase::Table& items = data::table_in_area(s.data, data::cikk::kArea);
    items.set_order(1);
    ASSERT_TRUE(items.seek("01"));
    items.put("ME", t(c.unit));
    items.commit();
    SZIGO(s);
    EXPECT_EQ(buffer("BFOZDIJ"), d(c.fee));
  }
}

TEST_F(FiguresTest, RunsAndMeter) {
  struct Case {
    const char* what;
    const char *opening, *closing, *litres;
    const char *litres_after, *hlf;
    bool message;
  };
  const Case cases[] = {
      {"litres from the meter", "1000", "1120", "0", "120", "60.0", false},
      {"typed litres stay, and differ from the meter", "1000", "1120", "118", "118", "59.0", true},
      {"a closing reading not above the opening", "1000", "1000", "0", "0", "0", false},
      {"no closing reading: the meter counted none", "1000", "0", "120", "120", "60.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inst.terminal().messages.clear();
    new_job({{"MKEZD2", n(c.opening)},
             {"MZARO2", n(c.closing)},
             {"FLIT2", n(c.litres)},
             {"FSZ2", n("50.0")}});
    FLSZAM(s, 2);
    EXPECT_EQ(buffer("FLIT2"), d(c.litres_after));
    if (c.message) type({key::kEnter});
    SZHLF(s, 2);
    EXPECT_EQ(buffer("FHLF2"), d(c.hlf));
    EXPECT_EQ(showed("Mérőóra liter<>beírt liter!"_cp), c.message);
  }
}

// The figures in the tax panel and below the released lines, on the screen
// the message is read on.
class FiguresDisplayTest : public FiguresTest, public ::testing::WithParamInterface<bool> {
 protected:
  FiguresDisplayTest() : FiguresTest({.large_screen = GetParam(), .demo_data = false}) {}
};

TEST_P(FiguresDisplayTest, PanelOnEachScreenSize) {
  const bool large = GetParam();
  demo_constants();
  new_job({{"VSZKOD", t("2004")}, {"V_SZ1", n("50.0")}, {"KI_L1", n("20.0")}});
  SZKI1(s);
  type({key::kEnter});
  SZIGO(s);
  const auto shown = inst.terminal().waited().back();
  struct Figure {
    int large_row, large_col, row, col;
    const char* text;
    const char* color;  // empty: SZINTABLA
  };
  const Figure figures[] = {
      {21, 44, 19, 44, " 10,0", nullptr},  // released hlf of line 1, in the form's colour
      {23, 35, 21, 35, "  20,0", ""},      {23, 43, 21, 43, "  10,0", ""},
      {24, 43, 22, 43, "  40,0", ""},      {21, 76, 19, 66, "  3,0", ""},
      {21, 83, 19, 73, "  5001", ""},      {22, 76, 20, 66, "  7,0", ""},
      {22, 83, 20, 73, " 23337", ""},      {23, 83, 21, 73, " 28338", "w+/n"},
      {25, 83, 22, 73, " 30000", "bg+/n"}, {27, 83, 23, 73, " 58338", "r+/n"},
  };
  for (const Figure& f : figures) {
    const int row = large ? f.large_row : f.row, col = large ? f.large_col : f.col;
    SCOPED_TRACE(std::string(f.text) + " at " + std::to_string(row) + "," + std::to_string(col));
    EXPECT_EQ(shown.text(row, col, static_cast<int>(std::string_view(f.text).size())), f.text);
    if (f.color) {
      EXPECT_EQ(shown.attr(row, col + 1),
                *f.color ? term::parse_attr(f.color) : s.screen().SZINTABLA.set.standard());
    }
  }
  EXPECT_EQ(trim(shown.rows.at(s.screen().MXS)), "Túllépte a kedvezményes adózást!"_cp);
}

INSTANTIATE_TEST_SUITE_P(Screens, FiguresDisplayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Large" : "Standard"; });

}  // namespace
}  // namespace dz::reg
