// The summary per mash kind: what the printed jobs of the period received
// and released of each kind, in the kinds' name order, and the grand total.
#include <map>
#include <string>
#include <string_view>

#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/job_record.h"
#include "register/list_bodies.h"
#include "register/mash_kinds.h"
#include "session/report_output.h"

namespace dz::reg {

namespace {

constexpr int kTotalsCol = 27;

struct KindSums {
  Decimal mash, destroyed, bought, litres, litre_strength, released;

  void add(const MashLine& line) {
    mash += line.mash;
    destroyed += line.destroyed;
    bought += line.bought;
    litres += line.litres;
    litre_strength += line.litres * line.strength;
    released += line.released;
  }
  void add(const KindSums& o) {
    mash += o.mash;
    destroyed += o.destroyed;
    bought += o.bought;
    litres += o.litres;
    litre_strength += o.litre_strength;
    released += o.released;
  }
  // The strength of the released spirit on the average of its litres; 0
  // without litres.
  Decimal mean_strength() const { return litres.is_zero() ? Decimal() : litre_strength / litres; }
};

// The figures from the mash quantity on.
std::string figures(const KindSums& sums) {
  return format(sums.mash, "999999") + format(sums.destroyed, "999999") +
         format(sums.bought, "999999") + "  " + format(sums.litres, "@E 99999.9") + "  " +
         format(sums.mean_strength(), "@E 99.99") + "  " + format(sums.released, "@E 99999.9");
}

// One pass over the register gathers every kind; the kinds' order comes
// from their table.
std::map<std::string, KindSums> sums_by_kind(const session::Session& s,
                                             const ListSelection& selection) {
  std::map<std::string, KindSums> sums;
  for_each_job(data::table_in_area(s.data, data::divavo::kArea), [&](const Job& job) {
    if (!job.printed || job.cancelled()) return;
    if (!selects(selection, date_of(job, selection.kind), job.customer)) return;
    for (const MashLine& line : job.lines)
      if (line.has_kind()) sums[std::string(trim_right(line.kind))].add(line);
  });
  return sums;
}

}  // namespace

void write_mash_summary(session::Session& s, report::PagedRows& rows,
                        const ListSelection& selection) {
  const std::map<std::string, KindSums> sums = sums_by_kind(s, selection);
  KindSums grand;
  for (const MashKind& kind : mash_kinds(s.data)) {
    const auto found = sums.find(std::string(trim_right(kind.name)));
    if (found == sums.end() || found->second.mash.is_zero()) continue;
    rows.row(0, kind.name + " " + kind.code + "  " + kind.tariff + figures(found->second));
    grand.add(found->second);
  }
  rows.keep(2);
  rows.row(0, session::VONAL(rows.page()));
  rows.row(kTotalsCol, figures(grand));
}

}  // namespace dz::reg
