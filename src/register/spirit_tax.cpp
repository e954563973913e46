#include "register/spirit_tax.h"

#include <algorithm>

namespace dz::reg {

Decimal hlf(Decimal litres, Decimal strength_percent) {
  return (strength_percent * Decimal::parse("0.01").value() * litres).round(1);
}

Decimal meter_litres(Decimal opening, Decimal closing) {
  return closing.is_zero() ? Decimal(0) : closing - opening;
}

RateSplit split_by_rate(Decimal released, Decimal for_sale, Decimal used_reduced) {
  if (used_reduced > kHouseholdAllowance) return {0, released};
  const Decimal left = std::max(kHouseholdAllowance - used_reduced, Decimal(0));
  const Decimal own = released - for_sale;
  const Decimal reduced = std::max(std::min(own, left), Decimal(0));
  return {reduced, released - reduced};
}

bool exceeds_allowance(const RateSplit& split, Decimal released, Decimal for_sale) {
  return split.reduced < released - for_sale;
}

Decimal rate_tax(Decimal rate, Decimal hlf) {
  return (rate * hlf).round(0);
}

Decimal spirit_tax(const RateSplit& split, const TaxRates& rates) {
  return rate_tax(rates.reduced, split.reduced) + rate_tax(rates.general, split.general);
}

Fee distilling_fee(const JobQuantities& job, const FeeTerms& terms, Decimal tax) {
  if (terms.per_unit.is_zero()) {
    Fee out{(job.released_litres * terms.combined).round(0) - tax, std::nullopt};
    if (!job.released_litres.is_zero()) {
      const Decimal gross_factor =
          Decimal(1) + terms.item01_vat_percent * Decimal::parse("0.01").value();
      out.item01_net_price = (out.fee / job.released_litres / gross_factor).round(2);
    }
    return out;
  }
  const Decimal quantity = terms.unit == "l  " ? job.released_litres : job.released_hlf;
  const bool second = !terms.second_still.empty() && terms.second_still == job.still;
  const Decimal rate = second ? terms.second_per_unit : terms.per_unit;
  return {(rate * quantity).round(0), std::nullopt};
}

JobMoney job_money(const JobQuantities& job, Decimal for_sale, Decimal used_reduced,
                   const TaxRates& rates, const FeeTerms& terms) {
  JobMoney money;
  money.split = split_by_rate(job.released_hlf, for_sale, used_reduced);
  money.reduced_tax = rate_tax(rates.reduced, money.split.reduced);
  money.general_tax = rate_tax(rates.general, money.split.general);
  money.tax = money.reduced_tax + money.general_tax;
  money.fee = distilling_fee(job, terms, money.tax);
  return money;
}

bool counts_for_household(const CountedJob& job, const HouseholdQuery& query) {
  if (!(job.certificate < query.certificate_bound)) return false;
  if (!job.certificate_printed || job.returned) return false;
  return job.customer == query.customer ||
         (!query.household.empty() && job.household == query.household);
}

RateSplit household_use(const std::vector<Elsewhere>& members_elsewhere,
                        const std::vector<CountedJob>& jobs, const HouseholdQuery& query) {
  RateSplit use;
  for (const Elsewhere& e : members_elsewhere) {
    use.reduced += e.reduced;
    use.general += e.general;
  }
  for (const CountedJob& job : jobs) {
    if (!counts_for_household(job, query)) continue;
    use.reduced += job.reduced;
    use.general += job.general;
  }
  return use;
}

}  // namespace dz::reg
