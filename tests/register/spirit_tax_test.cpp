#include "register/spirit_tax.h"

#include <gtest/gtest.h>

namespace dz::reg {
namespace {

Decimal d(const char* text) {
  return Decimal::parse(text).value();
}

TEST(SpiritTax, HectolitreDegrees) {
  EXPECT_EQ(hlf(d("120"), d("50.0")), d("60.0"));
  EXPECT_EQ(hlf(d("86.0"), d("50.0")), d("43.0"));
  EXPECT_EQ(hlf(d("10.3"), d("47.5")), d("4.9"));  // 4.8925
  EXPECT_EQ(hlf(d("10.1"), d("49.5")), d("5.0"));  // 4.9995, half away from zero
  EXPECT_EQ(hlf(d("0"), d("50.0")), d("0"));
}

// The split with the rule that the household's own spirit (released less
// for sale) takes what is left of the allowance, and whether that exceeded
// the allowance: spirit for sale at the general rate does not.
TEST(SpiritTax, SplitBetweenTheRates) {
  struct Case {
    const char* what;
    const char* released;
    const char* for_sale;
    const char* used;
    const char* reduced;
    const char* general;
    bool exceeded;
  };
  const Case cases[] = {
      {"the whole allowance", "43.0", "0", "0", "43.0", "0", false},
      {"over the allowance", "50.0", "0", "0", "43.0", "7.0", true},
      {"the rest of the allowance", "10.0", "0", "40.0", "3.0", "7.0", true},
      {"for sale, larger job", "15.0", "5.0", "33.0", "10.0", "5.0", false},
      {"for sale, smaller job", "14.0", "5.0", "33.0", "9.0", "5.0", false},
      {"for sale, own spirit over the rest", "15.0", "2.0", "33.0", "10.0", "5.0", true},
      {"allowance used exactly", "10.0", "0", "43.0", "0", "10.0", true},
      {"allowance overused", "10.0", "0", "50.5", "0", "10.0", true},
      {"everything for sale", "10.0", "10.0", "0", "0", "10.0", false},
      {"everything for sale, allowance overused", "10.0", "10.0", "50.5", "0", "10.0", false},
      {"more for sale than released", "10.0", "12.0", "0", "0", "10.0", false},
      {"nothing released", "0", "0", "0", "0", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RateSplit s = split_by_rate(d(c.released), d(c.for_sale), d(c.used));
    EXPECT_EQ(s.reduced, d(c.reduced));
    EXPECT_EQ(s.general, d(c.general));
    EXPECT_EQ(exceeds_allowance(s, d(c.released), d(c.for_sale)), c.exceeded);
  }
  // A larger job never gets less at the reduced rate.
  for (int tenths = 0; tenths < 300; ++tenths) {
    const Decimal released = Decimal(tenths) / Decimal(10);
    EXPECT_LE(split_by_rate(released, d("5.0"), d("33.0")).reduced,
              split_by_rate(released + d("0.1"), d("5.0"), d("33.0")).reduced);
  }
}

TEST(SpiritTax, TaxRoundsEachRateBeforeAdding) {
  const TaxRates rates{d("3333.85"), d("1666.93")};
  // 3.3 × 3333.85 = 11001.705 → 11002; 0.3 × 1666.93 = 500.079 → 500.
  EXPECT_EQ(spirit_tax({d("3.3"), d("0.3")}, rates), d("11502"));
  EXPECT_EQ(spirit_tax({d("0"), d("0")}, rates), d("0"));
}

TEST(SpiritTax, DistillingFee) {
  FeeTerms combined;
  combined.combined = d("1500");
  combined.item01_vat_percent = d("27");
  const Fee fee = distilling_fee({d("10.0"), d("4.5"), "1"}, combined, d("5000"));
  EXPECT_EQ(fee.fee, d("10000"));
  EXPECT_EQ(fee.item01_net_price, d("787.40"));
  // Nothing released: no price to derive, the stored one stays.
  EXPECT_EQ(distilling_fee({d("0"), d("0"), "1"}, combined, d("0")).item01_net_price, std::nullopt);

  FeeTerms per_unit;
  per_unit.per_unit = d("1500");
  per_unit.second_per_unit = d("1700");
  per_unit.second_still = "2";
  per_unit.unit = "l  ";
  const JobQuantities job{d("20.5"), d("9.8"), "1"};
  EXPECT_EQ(distilling_fee(job, per_unit, d("1234")).fee, d("30750"));  // litres, first fee
  EXPECT_EQ(distilling_fee({d("20.5"), d("9.8"), "2"}, per_unit, d("0")).fee, d("34850"));
  per_unit.unit = "hlf";
  EXPECT_EQ(distilling_fee(job, per_unit, d("0")).fee, d("14700"));  // by hlf
  per_unit.second_still = "";
  EXPECT_EQ(distilling_fee({d("20.5"), d("9.8"), ""}, per_unit, d("0")).fee, d("14700"));
}

TEST(SpiritTax, HouseholdUse) {
  const HouseholdQuery query{"0012", "H7", "SZ000010"};
  const auto job = [](const char* certificate, bool printed, bool returned, const char* customer,
                      const char* household, const char* reduced) {
    return CountedJob{.receipt = {},
                      .certificate = certificate,
                      .certificate_date = {},
                      .certificate_printed = printed,
                      .returned = returned,
                      .customer = customer,
                      .household = household,
                      .reduced = d(reduced),
                      .general = d("1.0")};
  };
  const std::vector<CountedJob> jobs = {
      job("SZ000003", true, false, "0012", "H7", "10.0"),  // own earlier job
      job("SZ000004", true, false, "0040", "H7", "5.0"),   // a household member's
      job("SZ000005", true, false, "0041", "H8", "7.0"),   // another household
      job("SZ000006", false, false, "0012", "H7", "3.0"),  // certificate not printed
      job("SZ000007", true, true, "0012", "H7", "4.0"),    // cancelled
      job("SZ000010", true, false, "0012", "H7", "20.0"),  // the job itself
      job("SZ000011", true, false, "0012", "H7", "20.0"),  // a later one
  };
  // Elsewhere lines of the customer and of two other members: all count.
  const std::vector<Elsewhere> elsewhere = {
      {d("1.0"), d("0.5")}, {d("2.0"), d("0")}, {d("4.0"), d("1.0")}};
  const RateSplit use = household_use(elsewhere, jobs, query);
  EXPECT_EQ(use.reduced, d("22.0"));  // 7.0 elsewhere + 10.0 + 5.0
  EXPECT_EQ(use.general, d("3.5"));   // 1.5 elsewhere + 2 jobs

  // Without a household code only the customer's own jobs count.
  const RateSplit alone = household_use({}, jobs, {"0012", "", "SZ000010"});
  EXPECT_EQ(alone.reduced, d("10.0"));
}

}  // namespace
}  // namespace dz::reg
