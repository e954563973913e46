// The job form as the user sees it on both screen sizes: what the form
// works out shows at once (the litres from the meter, the customer's name,
// the figures panel, the state after the certificate), a stored job always
// opens whole whatever its warnings, and a refused value says why and never
// traps the user.
#include <gtest/gtest.h>

#include "core/cp852.h"
#include "register/job_form.h"
#include "support/scenario.h"
#include "support/stand_in_programs.h"

namespace dz::reg {
namespace {

using namespace dz::testing;

xbase::Value text(std::string_view t) {
  return xbase::Value(std::string(t));
}
xbase::Value date(std::string_view d) {
  return xbase::Value(*Date::parse(d));
}
xbase::Value number(std::string_view n) {
  return xbase::Value(*Decimal::parse(n));
}

// A place of the job form on the large and on the standard screen.
struct Place {
  int large_row, large_col, row, col;
};

class JobScreensTest : public ScenarioTest, public ::testing::WithParamInterface<bool> {
 protected:
  JobScreensTest() : ScenarioTest({.large_screen = GetParam()}) {}
  void SetUp() override {
    empty_table(s, "divavo");
    use("divavo");
  }

  // A stored job of Nagy István, started, made the register's current record.
  void job(const Row& more) {
    Row row = {{"AVBIZSZAM", text("BF00001")}, {"AVDATUM", date("2024.03.15")},
               {"SZARMIG", text("SZ000001")},  {"VSZKOD", text("1001")},
               {"CEFREP1", text("SZILVA")},    {"CEFL1", number("100")},
               {"FKEZD1", date("2024.03.16")}, {"VRZ", text("V02. 02")}};
    row.insert(row.end(), more.begin(), more.end());
    add_row(s, "divavo", row);
    open_table(s, "divavo").go_bottom();
  }
  std::optional<std::string> stored(std::string_view field) {
    return field_where(s, "divavo", "AVBIZSZAM", "BF00001", field);
  }

  int row(Place p) const { return GetParam() ? p.large_row : p.row; }
  int col(Place p) const { return GetParam() ? p.large_col : p.col; }
  std::string at(const RecordingTerminal::Shown& shown, Place p, std::size_t len) const {
    return shown.text(row(p), col(p), static_cast<int>(len));
  }
  // The first screen the program waited on while the cursor was in the
  // field at `p`.
  std::optional<RecordingTerminal::Shown> cursor_in(Place p) const {
    const term::Attr with_cursor = s.screen().SZING.set.enhanced();
    for (const auto& shown : inst.terminal().waited())
      if (shown.attr(row(p), col(p)) == with_cursor) return shown;
    return std::nullopt;
  }
  // The screen on which the message row showed `message`.
  std::optional<RecordingTerminal::Shown> with_message(std::string_view message) const {
    for (const auto& shown : inst.terminal().waited())
      if (shown.rows.at(s.screen().MXS).find(message) != std::string::npos) return shown;
    return std::nullopt;
  }
  std::string state(const RecordingTerminal::Shown& shown) const {
    return std::string(trim(shown.text(5, s.screen().MXO - 18, 18)));
  }

  static constexpr Place kName{8, 13, 8, 13};
  static constexpr Place kReleasedHlf{23, 43, 21, 43};
  static constexpr Place kFee{25, 83, 22, 73};
  static constexpr Place kHouseholdUse{24, 43, 22, 43};
};

// Opening 2000 and closing 2032 at 50,0 %: 32 litres and 16,0 hlf, shown as
// soon as the closing reading is left, kept when it is left again, and the
// same on the second run; the meter agrees, so no message.
TEST_P(JobScreensTest, MeterReadingsFillTheLitresOfBothRuns) {
  job({{"CEFREP2", text("ALMA")},
       {"CEFL2", number("80")},
       {"MKEZD1", number("2000")},
       {"FSZ1", number("50.0")},
       {"MKEZD2", number("5000")},
       {"FSZ2", number("40.0")}});
  for (int i = 0; i < 19; ++i) type({key::kEnter});  // to the closing reading of run 1
  type("2032");
  type({key::kEnter, key::kUp, key::kEnter, key::kEnter, key::kEnter});  // left twice
  for (int i = 0; i < 10; ++i) type({key::kEnter});  // to the closing reading of run 2
  type("5050");
  type({key::kEnter, key::kEnter, key::kEnter});
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});  // "Jó:" Igen, then leave
  FOZNAPLO(s, JobMode::kModify, 3);

  const auto strength1 = cursor_in({13, 63, 13, 51});
  ASSERT_TRUE(strength1);
  EXPECT_EQ(at(*strength1, {13, 69, 13, 56}, 3), " 32");
  const auto strength2 = cursor_in({15, 63, 15, 51});
  ASSERT_TRUE(strength2);
  EXPECT_EQ(at(*strength2, {15, 69, 15, 56}, 3), " 50");
  EXPECT_FALSE(showed("Mérőóra liter<>beírt liter!"_cp));
  EXPECT_EQ(stored("FLIT1"), "32");
  EXPECT_EQ(stored("FHLF1"), "16.0");
  EXPECT_EQ(stored("FLIT2"), "50");
  EXPECT_EQ(stored("FHLF2"), "20.0");
}

// A stored job whose litres differ from its meter: the pass still goes to
// the end, so the customer's name and the figures are on the screen when the
// meter's message is read, and the keys typed after it reach the actions.
TEST_P(JobScreensTest, AStoredJobOpensWholeAndWarnsAfterwards) {
  job({{"MKEZD1", number("2000")},
       {"MZARO1", number("2032")},
       {"FSZ1", number("50.0")},
       {"FLIT1", number("30")},
       {"FHLF1", number("15.0")},
       {"V_SZ1", number("50.0")},
       {"KI_L1", number("30.0")}});
  type({key::kEnter, key::kEsc});  // the message read, the form left
  FOZNAPLO(s, JobMode::kView, 3);

  const auto warned = with_message("Mérőóra liter<>beírt liter!"_cp);
  ASSERT_TRUE(warned);
  EXPECT_EQ(at(*warned, kName, 11), "Nagy István"_cp);
  EXPECT_EQ(at(*warned, kReleasedHlf, 6), "  15,0");
  EXPECT_EQ(at(*warned, kFee, 6), " 45000");  // 30 l at 1 500 Ft/l
  EXPECT_EQ(at(screen(), kName, 11), "Nagy István"_cp);
  EXPECT_EQ(inst.terminal().keys_left(), 0u);
}

// A new job of the other member of a household that has had its 43,0 hlf at
// the reduced rate: the total shows as soon as the customer is known, before
// anything is released, not only when the job is opened again.
TEST_P(JobScreensTest, TheHouseholdsUseShowsOnceTheCustomerIsKnown) {
  job({{"SZARMDAT", date("2024.03.20")},
       {"NY", text("I")},
       {"KI_L1", number("86.0")},
       {"KI_HLF1", number("43.0")},
       {"KDVHLF", number("43.0")}});
  type({key::kEnter});  // the proposed receipt number
  type("20240315");
  type({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter});
  type("1002");  // Nagy Istvánné, of Nagy István's household
  type({key::kEnter, key::kEnter});
  type("SZILVA");
  type({key::kPgDn, key::kLeft, key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kNew, -1);

  const auto agent = cursor_in({9, 14, 9, 14});
  ASSERT_TRUE(agent);
  EXPECT_EQ(at(*agent, kHouseholdUse, 6), "  43,0");
  EXPECT_EQ(at(screen(), kHouseholdUse, 6), "  43,0");
}

// The state on the form says "Szárm. nyomtatva" as soon as the certificate
// is printed, not only once the job is opened again.
TEST_P(JobScreensTest, TheStateFollowsThePrintedCertificate) {
  StandIn tool(inst.installation().year.parent_path(), "nyomtato");
  s.settings.print_tool = tool.program();
  job({{"SZARMDAT", date("2024.03.20")},
       {"SZAMSZAM", text("A00001")},
       {"V_SZ1", number("50.0")},
       {"KI_L1", number("10.0")},
       {"KI_HLF1", number("5.0")}});
  type({key::kLeft, key::kLeft, key::kEnter});  // "Származási"
  type({key::kLeft, key::kEnter});              // "Nyomtatóra"
  type({key::kEsc});
  FOZNAPLO(s, JobMode::kView, 3);

  const auto waits = inst.terminal().waited();
  EXPECT_EQ(state(waits.front()), "Kiadásra kész"_cp);
  EXPECT_EQ(state(waits.back()), "Szárm. nyomtatva"_cp);
  EXPECT_EQ(stored("NY"), "I");
}

// A certificate date outside the business year and the year before: the
// view goes through, says why the date is wrong, and Esc leaves it.
TEST_P(JobScreensTest, AViewIsNeverHeldByAStoredValue) {
  job({{"SZARMDAT", date("2021.05.01")}, {"V_SZ1", number("50.0")}, {"KI_L1", number("10.0")}});
  type({key::kEnter, key::kEsc});
  FOZNAPLO(s, JobMode::kView, 3);

  const auto warned = with_message("A származási dátuma csak 2024. vagy 2023. évi lehet!"_cp);
  ASSERT_TRUE(warned);
  EXPECT_EQ(at(*warned, kName, 11), "Nagy István"_cp);
  EXPECT_EQ(at(*warned, kReleasedHlf, 6), "   5,0");
  EXPECT_EQ(inst.terminal().keys_left(), 0u);
}

// A receipt date outside the year being changed: the refusal says why, and
// Esc asks "Vissza a menühöz:"; "Nem" goes back to the field, "Igen" leaves
// the job as it is stored.
TEST_P(JobScreensTest, AChangeCanBeGivenUpWithoutWriting) {
  job({{"AVDATUM", date("2023.12.30")}});
  type({key::kEnter});
  type("20231231");
  type({key::kEnter, key::kEnter});            // refused, the message read
  type({key::kEsc, key::kEnter});              // "Vissza a menühöz:" Nem
  type({key::kEsc, key::kLeft, key::kEnter});  // Igen
  FOZNAPLO(s, JobMode::kModify, 3);

  EXPECT_TRUE(showed("Az átvétel dátuma csak 2024. évi lehet!"_cp));
  int asked = 0;  // the times the question came up
  bool asking = false;
  for (const auto& shown : inst.terminal().waited()) {
    asked += shown.has("Vissza a menühöz:"_cp) && !asking ? 1 : 0;
    asking = shown.has("Vissza a menühöz:"_cp);
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(stored("AVDATUM"), "20231230");
  EXPECT_EQ(stored("UR"), "");  // never saved from a workstation
  EXPECT_EQ(inst.terminal().keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, JobScreensTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Large" : "Standard"; });

}  // namespace
}  // namespace dz::reg
