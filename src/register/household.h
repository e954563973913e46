// A household's spirit of the year before a job: what each member had
// distilled elsewhere (the five lines of the customer record) and the jobs
// of the register already released to any member. The job form reads it on
// every job it opens, so it goes through the indexes: the customer by code,
// the members by household code, each member's jobs by customer code.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/session.h"
#include "register/spirit_tax.h"

namespace dz::reg {

// One line of spirit distilled elsewhere (MHLFn, MNHLFn, MASHn).
struct ElsewhereLine {
  Decimal reduced;
  Decimal general;
  std::string where;  // time and place, as stored
  bool empty() const { return reduced.is_zero() && general.is_zero(); }
};

struct HouseholdMember {
  std::string code;  // VSZKOD, as stored
  std::string name;  // VSZNEV, as stored
  std::array<ElsewhereLine, 5> elsewhere;
  Elsewhere elsewhere_sum() const;
};

struct HouseholdHistory {
  // The job's customer; none when the code is not among the customers.
  std::optional<HouseholdMember> customer;
  // Every other customer of the same (non-blank) household code, in code
  // order.
  std::vector<HouseholdMember> others;
  // The register's jobs that count before the job asked about, in receipt
  // number order.
  std::vector<CountedJob> jobs;
  // Who asked: the customer, the household code, the certificate bound.
  HouseholdQuery query;

  // The household's use of its allowance so far: the elsewhere lines of
  // every member and the counted jobs.
  RateSplit use() const;
};

// The history of the household of customer `customer` before the job whose
// certificate bound is `certificate_bound` (its certificate number, or the
// year's last one while it has none). The customers and the register are
// left in the order and on the record they were.
HouseholdHistory household_history(const data::DataSession& data, std::string_view customer,
                                   std::string_view certificate_bound);

// The history before the job in the record buffer: of its customer, up to
// its certificate number, or up to the year's last one while it has none.
HouseholdHistory household_of_job(const data::DataSession& data);

// Every job of customer `customer` (the code as stored) whose certificate
// is printed, cancelled ones included, in receipt number order; the
// register is left as it was.
std::vector<CountedJob> printed_jobs_of(const data::DataSession& data, std::string_view customer);

}  // namespace dz::reg
