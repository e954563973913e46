// The one-line and the detailed list of the jobs. Each job is two rows below
// the previous one, its extra rows under it; a job's rows stay on one page.
#include <string>
#include <string_view>

#include "core/cp852.h"
#include "core/picture.h"
#include "core/text.h"
#include "data/tables.h"
#include "register/job_record.h"
#include "register/list_bodies.h"
#include "register/listed_customers.h"
#include "session/report_output.h"

namespace dz::reg {

namespace {

constexpr std::string_view kHlf = "@E 999.9";
constexpr std::string_view kTotalHlf = "@E 999999.9";
constexpr std::string_view kSmallTotalHlf = "@E 9999.9";
constexpr std::string_view kForints = "999999";
constexpr std::string_view kTotalForints = "999999999";
constexpr int kNameCol = 78;
constexpr int kNameWidth = 22;
constexpr int kEarlierCol = 22;
constexpr int kReturnCol = 38;
constexpr int kReleasedCol = 104;
// The totals under the list.
constexpr int kMashTotalCol = 12;
constexpr int kTotalsCol = 71;
constexpr int kReleasedTotalCol = 101;
constexpr int kCancelledLabelCol = 86;
constexpr int kSplitTotalCol = 97;
constexpr int kMoneyTotalCol = 111;

// What the released spirit may differ from the taxed hlf before the job is
// marked.
const Decimal kMismatch = *Decimal::parse("0.1");

struct RunTotals {
  Decimal mash, distilled, destroyed, bought, litres, released;

  void add(const MashLine& line) {
    mash += line.mash;
    distilled += line.distilled;
    destroyed += line.destroyed;
    bought += line.bought;
    litres += line.litres;
    released += line.released;
  }
};

struct Totals {
  RunTotals runs;
  Decimal reduced, general, tax, fee;
};

bool counts_as_printed(const Job& job) {
  return job.printed && !job.cancelled();
}

std::string_view mark_of(const Job& job) {
  if (counts_as_printed(job))
    return (job.released() - (job.reduced + job.general)).abs() >= kMismatch ? "??" : "";
  if (job.cancelled()) return "st";
  if (!job.printed) return "nn";
  return "";
}

// The earlier certificate and the return date share the row under the job.
bool has_note_row(const Job& job) {
  return !trim(job.earlier).empty() || job.cancelled();
}

std::string identifiers(const Job& job, const ListedCustomer& customer) {
  return job.receipt + " " + job.received.to_string() + "  " + job.certificate + " " +
         job.certified.to_string() + "  " + job.lines[0].started.to_string() + "  " + job.invoice +
         "  " + pad_right(customer.household, 2) + " " + format(job.customer, "9999");
}

std::string figures(const Job& job, const ListedCustomer& customer) {
  return pad_right(customer.name, kNameWidth) + format(job.reduced, kHlf) + " " +
         format(job.general, kHlf) + "  " + format(job.tax, kForints) + "   " +
         format(job.fee, kForints) + " " + std::string(mark_of(job));
}

std::string run(const MashLine& line) {
  return line.kind + format(line.mash, "9999") + "  " + line.started.to_string() + " " +
         format(line.start_time, "@R 99:99") + " " + line.finished.to_string() + " " +
         format(line.end_time, "@R 99:99") + "  " + line.meter + line.meter_start.to_field(6, 0) +
         line.meter_end.to_field(6, 0) + " " + format(line.distilled, kHlf) + " " +
         format(line.destroyed, kHlf) + " " + format(line.bought, kHlf) + " " +
         format(line.litres, kHlf) + " " + format(line.strength, "@E 99.9");
}

// The run totals that stand side by side.
std::string run_totals(const RunTotals& t) {
  return format(t.distilled, kTotalHlf) + format(t.destroyed, kSmallTotalHlf) +
         format(t.bought, kSmallTotalHlf) + format(t.litres, kTotalHlf);
}

class JobList {
 public:
  JobList(const data::DataSession& data, report::PagedRows& rows, bool detailed)
      : rows_(rows), detailed_(detailed), customers_(data) {}

  void add(const Job& job) {
    rows_.skip();
    rows_.keep(rows_of(job));
    const ListedCustomer& customer = customers_.of(job.customer);
    rows_.row(0, identifiers(job, customer));
    rows_.put(kNameCol, figures(job, customer));
    if (has_note_row(job)) rows_.row(0, "");
    if (!trim(job.earlier).empty()) rows_.put(kEarlierCol, "e: " + job.earlier);
    if (job.cancelled()) rows_.put(kReturnCol, job.returned.to_string() + " vissza");
    if (detailed_) write_runs(job);
    count(job);
  }

  void finish() {
    const bool cancelled_runs = detailed_ && !cancelled_.runs.released.is_zero();
    const bool cancelled_split =
        detailed_ && !(cancelled_.reduced.is_zero() && cancelled_.general.is_zero());
    rows_.keep(2 + (detailed_ ? 2 : 0) + cancelled_runs + cancelled_split);
    rows_.row(0, session::VONAL(page()));
    if (detailed_) {
      write_run_totals("", printed_.runs);
      if (cancelled_runs) write_run_totals("+ a stornó"_cp, cancelled_.runs);
      rows_.row(kTotalsCol, report::rule_line(page().SH - kTotalsCol));
    }
    rows_.row(kTotalsCol, "nyomtatott származási ig.:"_cp);
    write_split(printed_);
    rows_.put(kMoneyTotalCol,
              format(printed_.tax, kTotalForints) + format(printed_.fee, kTotalForints));
    if (cancelled_split) {
      rows_.row(kCancelledLabelCol, "+ a stornó:"_cp);
      write_split(cancelled_);
    }
  }

 private:
  report::ListPage& page() { return rows_.page(); }

  int rows_of(const Job& job) const {
    int n = 1 + has_note_row(job);
    if (detailed_)
      for (const MashLine& line : job.lines) n += line.has_kind();
    return n;
  }

  void write_runs(const Job& job) {
    for (std::size_t i = 0; i < job.lines.size(); ++i) {
      const MashLine& line = job.lines[i];
      if (!line.has_kind()) continue;
      rows_.row(1, run(line));
      if (i == 0) rows_.put(kReleasedCol, format(job.released(), kHlf));
    }
  }

  void write_run_totals(std::string_view label, const RunTotals& t) {
    rows_.row(2, label);
    rows_.put(kMashTotalCol, format(t.mash, "9999999"));
    rows_.put(kTotalsCol, run_totals(t));
    rows_.put(kReleasedTotalCol, format(t.released, kTotalHlf));
  }

  void write_split(const Totals& t) {
    rows_.put(kSplitTotalCol, format(t.reduced, kTotalHlf) + format(t.general, kSmallTotalHlf));
  }

  // The printed jobs count whole; the cancelled ones their hlf and runs.
  void count(const Job& job) {
    Totals* totals = counts_as_printed(job) ? &printed_ : job.cancelled() ? &cancelled_ : nullptr;
    if (!totals) return;
    totals->reduced += job.reduced;
    totals->general += job.general;
    for (const MashLine& line : job.lines)
      if (line.has_kind()) totals->runs.add(line);
    if (totals == &printed_) {
      printed_.tax += job.tax;
      printed_.fee += job.fee;
    }
  }

  report::PagedRows& rows_;
  bool detailed_;
  ListedCustomers customers_;
  Totals printed_, cancelled_;
};

}  // namespace

void write_job_list(session::Session& s, report::PagedRows& rows, const ListSelection& selection,
                    bool detailed) {
  JobList list(s.data, rows, detailed);
  for_each_job(data::table_in_area(s.data, data::divavo::kArea), [&](const Job& job) {
    if (selects(selection, date_of(job, selection.kind), job.customer)) list.add(job);
  });
  list.finish();
}

}  // namespace dz::reg
