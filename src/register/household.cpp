#include "register/household.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "core/text.h"
#include "data/catalogue.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"

namespace dz::reg {

using data::divavo;
using data::vevo;

namespace {

// The order of `table` that the index file `file` gives.
int order_of(std::string_view table, std::string_view file) {
  const std::vector<data::IndexSpec>& indexes = data::table_spec(table).indexes;
  for (std::size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i].file == file) return static_cast<int>(i) + 1;
  throw std::logic_error("no index " + std::string(file) + " of " + std::string(table));
}

// Codes and household codes compare as the fields hold them; trailing
// blanks are dropped so that a blank code is empty.
std::string code_text(std::string_view stored) {
  return std::string(trim_right(stored));
}

HouseholdMember member_of(const data::TypedTable<vevo>& customers) {
  using Number = data::Field<vevo, xbase::FieldType::kNumeric>;
  using Text = data::Field<vevo, xbase::FieldType::kCharacter>;
  static constexpr Number kReduced[] = {vevo::MHLF1, vevo::MHLF2, vevo::MHLF3, vevo::MHLF4,
                                        vevo::MHLF5};
  static constexpr Number kGeneral[] = {vevo::MNHLF1, vevo::MNHLF2, vevo::MNHLF3, vevo::MNHLF4,
                                        vevo::MNHLF5};
  static constexpr Text kWhere[] = {vevo::MASH1, vevo::MASH2, vevo::MASH3, vevo::MASH4,
                                    vevo::MASH5};
  HouseholdMember member;
  member.code = code_text(customers[vevo::VSZKOD]);
  member.name = customers[vevo::VSZNEV];
  for (std::size_t i = 0; i < member.elsewhere.size(); ++i)
    member.elsewhere[i] = {customers[kReduced[i]], customers[kGeneral[i]], customers[kWhere[i]]};
  return member;
}

// The other customers whose household code is `household`, in code order.
// No index orders the customers by household, and a household is found
// among a year's customers quickly enough by reading its code alone.
std::vector<HouseholdMember> other_members(const data::TypedTable<vevo>& customers,
                                           std::string_view household, std::string_view own) {
  xbase::Table& table = customers.table();
  const int field = table.field_index(vevo::HTART.name);
  std::vector<HouseholdMember> members;
  for (std::uint32_t r = 1; r <= table.record_count(); ++r) {
    table.go_to(r);
    if (table.deleted() || code_text(table.raw(field)) != household) continue;
    HouseholdMember member = member_of(customers);
    if (member.code != own) members.push_back(std::move(member));
  }
  std::sort(members.begin(), members.end(),
            [](const HouseholdMember& a, const HouseholdMember& b) { return a.code < b.code; });
  return members;
}

CountedJob counted_job(const data::TypedTable<divavo>& jobs, std::string household) {
  CountedJob job;
  job.receipt = jobs[divavo::AVBIZSZAM];
  job.certificate = jobs[divavo::SZARMIG];
  job.certificate_date = jobs[divavo::SZARMDAT];
  job.certificate_printed = jobs[divavo::NY] == "I";
  job.returned = !jobs[divavo::SZARVDAT].empty();
  job.customer = code_text(jobs[divavo::VSZKOD]);
  job.household = std::move(household);
  job.reduced = jobs[divavo::KDVHLF];
  job.general = jobs[divavo::NRMHLF];
  return job;
}

// Visits every job of customer `code` through the register's customer
// order; the register is left as it was.
void for_jobs_of(const data::TypedTable<divavo>& jobs, const std::string& code,
                 const std::function<void()>& visit) {
  xbase::Table& table = jobs.table();
  table.set_order(order_of(divavo::kName, "bfozbf"));
  const std::string key = pad_right(code, static_cast<std::size_t>(divavo::VSZKOD.width));
  const int field = table.field_index(divavo::VSZKOD.name);
  for (table.seek(key); !table.eof() && table.raw(field) == key; table.skip())
    if (!table.deleted()) visit();
}

void by_receipt(std::vector<CountedJob>& jobs) {
  std::sort(jobs.begin(), jobs.end(),
            [](const CountedJob& a, const CountedJob& b) { return a.receipt < b.receipt; });
}

}  // namespace

Elsewhere HouseholdMember::elsewhere_sum() const {
  Elsewhere sum;
  for (const ElsewhereLine& line : elsewhere) {
    sum.reduced += line.reduced;
    sum.general += line.general;
  }
  return sum;
}

RateSplit HouseholdHistory::use() const {
  std::vector<Elsewhere> members;
  if (customer) members.push_back(customer->elsewhere_sum());
  for (const HouseholdMember& m : others) members.push_back(m.elsewhere_sum());
  return household_use(members, jobs, query);
}

HouseholdHistory household_history(const data::DataSession& data, std::string_view customer,
                                   std::string_view certificate_bound) {
  HouseholdHistory history;
  HouseholdQuery& query = history.query;
  query = {code_text(customer), "", std::string(certificate_bound)};
  {
    const data::TypedTable<vevo> customers = data::area_table<vevo>(data);
    const master::TablePlace kept(customers.table());
    customers->set_order(order_of(vevo::kName, "vevo"));
    const std::string key = pad_right(query.customer, static_cast<std::size_t>(vevo::VSZKOD.width));
    if (!query.customer.empty() && customers->seek(key) && !customers->deleted()) {
      history.customer = member_of(customers);
      query.household = code_text(customers[vevo::HTART]);
      if (!query.household.empty())
        history.others = other_members(customers, query.household, query.customer);
    }
  }
  const data::TypedTable<divavo> jobs = data::area_table<divavo>(data);
  const master::TablePlace kept(jobs.table());
  std::vector<std::string> codes = {query.customer};
  for (const HouseholdMember& m : history.others) codes.push_back(m.code);
  for (const std::string& code : codes) {
    if (code.empty()) continue;
    for_jobs_of(jobs, code, [&] {
      CountedJob job = counted_job(jobs, query.household);
      if (counts_for_household(job, query)) history.jobs.push_back(std::move(job));
    });
  }
  by_receipt(history.jobs);
  return history;
}

HouseholdHistory household_of_job(const data::DataSession& data) {
  const data::RecordBuffer& b = data.buffer;
  const std::string& own = b[divavo::SZARMIG];
  return household_history(data, b[divavo::VSZKOD], trim(own).empty() ? b[data::konst::USZI] : own);
}

std::vector<CountedJob> printed_jobs_of(const data::DataSession& data, std::string_view customer) {
  const data::TypedTable<divavo> jobs = data::area_table<divavo>(data);
  const master::TablePlace kept(jobs.table());
  std::vector<CountedJob> printed;
  const std::string code = code_text(customer);
  if (code.empty()) return printed;
  for_jobs_of(jobs, code, [&] {
    CountedJob job = counted_job(jobs, "");
    if (job.certificate_printed) printed.push_back(std::move(job));
  });
  by_receipt(printed);
  return printed;
}

}  // namespace dz::reg
