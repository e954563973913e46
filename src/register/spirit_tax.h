// The arithmetic of a distilling job: hectolitre-degrees, the household's
// use of its allowance at the reduced rate, the split of a job's spirit
// between the two tax rates, the spirit tax and the distilling fee.
//
// Plain functions of plain values, so that every rule is tested without a
// form or a table: the job form gathers the inputs, calls these and shows
// the results. A wrong figure here is a wrong tax on a legal document.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"

namespace dz::reg {

// A household's yearly allowance at the reduced rate, in hlf. Fixed by law,
// not a constant of the year.
inline const Decimal kHouseholdAllowance = 43;

// Hectolitre-degrees (litres of pure alcohol): litres × strength % ÷ 100,
// kept with one decimal.
Decimal hlf(Decimal litres, Decimal strength_percent);

// The litres a spirit meter counted between its opening and closing
// readings; a closing reading of 0 has not been read yet and counts none.
Decimal meter_litres(Decimal opening, Decimal closing);

// hlf at the two rates.
struct RateSplit {
  Decimal reduced;
  Decimal general;
  bool operator==(const RateSplit&) const = default;
};

// The split of a job's released spirit `released` of which `for_sale` is
// meant for sale, when the household has used `used_reduced` of its
// allowance before this job. The household's own spirit (released less for
// sale) takes what is left of the allowance; the rest is at the general
// rate. A larger job never gets less at the reduced rate than a smaller one.
RateSplit split_by_rate(Decimal released, Decimal for_sale, Decimal used_reduced);

// Whether the allowance was exceeded: the household's own spirit of the job
// (released less for sale) did not all get the reduced rate. Spirit for sale
// is at the general rate whatever is left of the allowance.
bool exceeds_allowance(const RateSplit& split, Decimal released, Decimal for_sale);

// Ft per hlf at each rate.
struct TaxRates {
  Decimal reduced;
  Decimal general;
};

// The tax of `hlf` at one rate, in whole forints.
Decimal rate_tax(Decimal rate, Decimal hlf);

// Each rate's product rounded to whole forints, then added.
Decimal spirit_tax(const RateSplit& split, const TaxRates& rates);

// The fee terms of the year's constants.
struct FeeTerms {
  Decimal per_unit;            // XFOZDIJ, gross; zero: the combined fee below
  Decimal second_per_unit;     // XFOZDIJ2, for the still named by `second_still`
  std::string second_still;    // XUST; blank: no second fee
  Decimal combined;            // XBRUDIJ, tax plus gross fee per litre
  std::string unit;            // the unit of the first invoice item, "l  " for litres
  Decimal item01_vat_percent;  // the VAT rate of invoice item "01"
};

struct JobQuantities {
  Decimal released_litres;
  Decimal released_hlf;
  std::string still;  // the still of the first run (UST1)
};

struct Fee {
  Decimal fee;  // whole forints
  // With the combined fee: the net fee per litre that invoice item "01"
  // takes for the job's invoice. None when nothing was released, as there
  // is no price to derive and the stored one is left alone.
  std::optional<Decimal> item01_net_price;
};

Fee distilling_fee(const JobQuantities& job, const FeeTerms& terms, Decimal tax);

// What a job costs: the split of its released spirit, the tax at each rate,
// the spirit tax and the fee.
struct JobMoney {
  RateSplit split;
  Decimal reduced_tax;
  Decimal general_tax;
  Decimal tax;
  Fee fee;
};

// The money of `job`, of which `for_sale` hlf is meant for sale, when the
// household has used `used_reduced` hlf of its allowance before it.
JobMoney job_money(const JobQuantities& job, Decimal for_sale, Decimal used_reduced,
                   const TaxRates& rates, const FeeTerms& terms);

// ---- the household's use of its allowance ---------------------------------

// The spirit a customer had distilled elsewhere this year, summed over the
// five lines of the customer's record.
struct Elsewhere {
  Decimal reduced;  // MHLF1 … MHLF5
  Decimal general;  // MNHLF1 … MNHLF5
};

// What the register holds of one job for the household's total.
struct CountedJob {
  std::string receipt;               // AVBIZSZAM
  std::string certificate;           // SZARMIG
  Date certificate_date;             // SZARMDAT
  bool certificate_printed = false;  // NY = "I"
  bool returned = false;             // a return date: the job was cancelled
  std::string customer;              // VSZKOD
  std::string household;             // HTART of the job's customer
  Decimal reduced;                   // KDVHLF
  Decimal general;                   // NRMHLF
};

// Who asks: the job's customer and household, and the certificate number
// below which earlier jobs count (the job's own, or the year's last when it
// has none yet).
struct HouseholdQuery {
  std::string customer;
  std::string household;
  std::string certificate_bound;
};

// True when `job` counts towards the household's use before the job asked
// about: an earlier printed, not cancelled job of the same customer or of
// the same (non-blank) household.
bool counts_for_household(const CountedJob& job, const HouseholdQuery& query);

// The household's use so far: the elsewhere lines of the customer and of
// every other member of the household, and the counted jobs of the register.
RateSplit household_use(const std::vector<Elsewhere>& members_elsewhere,
                        const std::vector<CountedJob>& jobs, const HouseholdQuery& query);

}  // namespace dz::reg
