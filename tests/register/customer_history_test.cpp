// The customer's history panel that the customer form shows as its fifth
// line of spirit distilled elsewhere is left.
#include <gtest/gtest.h>

#include "register_session.h"

namespace dz::reg {
namespace {

using namespace dz::reg::testing;

class CustomerHistoryTest : public RegisterTest {
 protected:
  CustomerHistoryTest() { add_household(); }

  // The customer's record in the buffer, as the customer form holds it.
  void customer(const char* code, const Row& lines) {
    s.set_context("vevo");
    data::INI(s.data);
    set({{"VSZKOD", t(code)}});
    set(lines);
  }
  // The panel's rows 16 to 22, columns 40 to 78, trimmed on the right.
  std::vector<std::string> panel() {
    std::vector<std::string> rows;
    for (int row = 16; row <= 22; ++row)
      rows.emplace_back(trim_right(s.kit.screen().text(row, 40, 39)));
    return rows;
  }
};

TEST_F(CustomerHistoryTest, ElsewhereTotalsAndPrintedJobs) {
  customer("2001", {{"MHLF1", n("2.0")}, {"MHLF4", n("1.5")}, {"MNHLF5", n("0.5")}});
  s.kit.screen().write(22, 40, "what stood here before");
  s.registry.forms.call("KIADIG", s);

  EXPECT_EQ(s.kit.screen().text(21, 3, 5), "  3,5");
  EXPECT_EQ(s.kit.screen().text(21, 11, 5), "  0,5");
  EXPECT_EQ(s.kit.screen().attr(21, 5), s.screen().SZINTABLA.set.standard());
  // Its own printed jobs, the cancelled one too; neither the unprinted job
  // nor the other members' jobs. The totals stand on row 21.
  const std::vector<std::string> expected = {
      " 10,0    0,0  2024.01.01  SZ000001",
      " 20,0    0,0  2024.01.03  SZ000003",
      "",
      "",
      "",
      " 30,0    0,0",
      "",
  };
  EXPECT_EQ(panel(), expected);
  EXPECT_EQ(s.kit.screen().attr(16, 41), s.screen().SZINFEHER.set.standard());
  EXPECT_EQ(s.kit.screen().attr(21, 41), s.screen().SZINTABLA.set.standard());
}

TEST_F(CustomerHistoryTest, TheLatestSixJobsAndTheTotalsOfAll) {
  std::vector<Row> jobs;
  for (int number = 11; number <= 17; ++number)
    jobs.push_back(job(number, "2004", "I", "1.0", "0"));
  add("divavo", jobs);
  customer("2004", {});
  s.registry.forms.call("KIADIG", s);

  std::vector<std::string> expected;
  for (int number = 12; number <= 17; ++number)
    expected.push_back("  1,0    0,0  2024.01." + std::to_string(number) + "  SZ0000" +
                       std::to_string(number));
  expected.push_back(" 47,0    0,0");
  EXPECT_EQ(panel(), expected);
}

TEST_F(CustomerHistoryTest, NothingPrintedLeavesThePanelEmpty) {
  customer("2009", {});
  s.kit.screen().write(16, 40, "what stood here before");
  s.registry.forms.call("KIADIG", s);
  EXPECT_EQ(panel(), std::vector<std::string>(7));
}

}  // namespace
}  // namespace dz::reg
