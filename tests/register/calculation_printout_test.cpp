// The calculation printout of a job: the job form as the screen shows it,
// then the household's spirit elsewhere, member by member, and the jobs of
// the register that count.
#include <gtest/gtest.h>

#include "core/text.h"
#include "register/calculation_printout.h"
#include "register_session.h"
#include "report/pager.h"
#include "support/file_bytes.h"

namespace dz::reg {
namespace {

using namespace dz::reg::testing;
namespace key = term::key;

class CalculationTest : public RegisterTest {
 protected:
  CalculationTest() { add_household(); }

  // The printout's lines as the pager shows them, trimmed on the right.
  std::vector<std::string> printed() const {
    std::vector<std::string> lines;
    const std::string bytes = dz::testing::read_bytes(inst.installation().year / "kalkul.prn");
    for (const report::PagerLine& l : report::pager_lines(bytes))
      lines.push_back(l.page_break ? "<page>" : std::string(trim_right(l.text)));
    return lines;
  }
};

TEST_F(CalculationTest, ScreenCopyHouseholdAndCountedJobs) {
  new_job({{"VSZKOD", t("2002")}});
  term::Screen& screen = s.kit.screen();
  screen.clear_all();
  for (int row = 5; row <= 24; ++row) screen.write(row, 2, "row " + std::to_string(row));
  type({key::kEsc});  // the list goes nowhere; its file stays
  KALKULACIO(s);

  const std::vector<std::string> lines = printed();
  const std::string company = s.company.CEGN;
  ASSERT_GE(lines.size(), 23u);
  EXPECT_EQ(lines[1], pad_right(company, 34) + pad_right("Kalkuláció"_cp, 35) + "2024.03.15");
  EXPECT_EQ(lines[2].substr(0, 69), std::string(69, ' '));
  EXPECT_EQ(lines[2].substr(71, 1), ":");
  std::vector<std::string> expected;
  for (int row = 6; row <= 21; ++row) expected.push_back("  row " + std::to_string(row));
  expected.push_back("");
  for (int row = 22; row <= 23; ++row) expected.push_back("  row " + std::to_string(row));
  const std::string where1 = pad_right("május, Encs"_cp, 20);
  const std::string where3 = pad_right("június, Vizsoly"_cp, 20);
  const std::vector<std::string> household = {
      std::string("2024. évben máshol főzetett párlat hlf-ban adómértékenként"_cp),
      std::string("  kedvezm.  ált.  idő, hely"_cp),
      // Every other member's lines, the third member's too.
      "     2,0    0,0   " + where1 + "  2001      " + std::string("Ács Béla"_cp),
      "     5,0    1,0   " + where3 + "  2003      " + std::string("Ács Ildikó"_cp),
      "Helyben a Durezezi programmal",
      "    10,0    0,0   2024.01.01            SZ000001      2001",
      "     4,0    0,0   2024.01.02            SZ000002      2002",
      "     1,0    0,5   2024.01.06            SZ000006      2003",
  };
  expected.insert(expected.end(), household.begin(), household.end());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);
  // The page ends with a form feed.
  EXPECT_TRUE(
      dz::testing::read_bytes(inst.installation().year / "kalkul.prn").ends_with("2003\x0C"));
  EXPECT_EQ(screen.text(5, 2, 5), "row 5");  // the screen is restored
}

}  // namespace
}  // namespace dz::reg
