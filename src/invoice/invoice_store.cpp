#include "invoice/invoice_store.h"

#include <optional>

#include "data/access.h"
#include "data/tables.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_tables.h"
#include "invoice/save_journal.h"

namespace dz::invoice {

namespace fs = std::filesystem;
using data::szamla;
using data::tetel;
using Outcome = StoreResult::Outcome;
using xbase::Table;
using xbase::Value;

namespace {

constexpr double kLockSeconds = 5;

// Both tables locked whole, the invoices first, for as long as it lives.
class TableLocks {
 public:
  explicit TableLocks(data::DataSession& d) : d_(d) {
    held_ = lock(szamla::kArea) && lock(tetel::kArea);
  }
  ~TableLocks() {
    for (const int area : {tetel::kArea, szamla::kArea}) {
      Table* t = d_.areas.table(area);
      if (t == nullptr || !t->file_locked()) continue;
      try {
        t->unlock();
      } catch (const xbase::XbaseError&) {
        // A write that failed has been reported by the store; the lock is
        // let go all the same.
      }
    }
    d_.areas.select(area_);
  }
  TableLocks(const TableLocks&) = delete;
  TableLocks& operator=(const TableLocks&) = delete;

  bool held() const { return held_; }

 private:
  bool lock(int area) {
    d_.areas.select(area);
    return data::FILLOCK(d_, kLockSeconds);
  }
  data::DataSession& d_;
  int area_ = d_.areas.current();
  bool held_ = false;
};

StoreResult not_stored(Outcome outcome, std::string error = {}) {
  return {outcome, {}, std::move(error), false};
}

// The tables written, for the run log.
void note_written(data::DataSession& d) {
  for (const char digit : {'6', '7'})
    if (d.MUPD.find(digit) == std::string::npos) d.MUPD.push_back(digit);
}

// The number the invoice is stored under, or why it cannot be stored.
StoreResult number_for(Table& invoices, const InvoiceRecord& invoice, const NumberRange& range) {
  StoreResult r;
  r.number = invoice.number;
  if (!invoice.fresh) return r;
  const char series = invoice.type.front();
  if (number_taken(invoices, r.number, series))
    r.number = next_number(last_in_series(invoices, series), range.first);
  if (beyond_range(r.number, range.last)) r.outcome = Outcome::kRangeEnd;
  if (r.outcome == Outcome::kStored && !invoice.storno_of.empty()) {
    if (const std::optional<std::string> storno = storno_of(invoices, invoice.storno_of)) {
      r.outcome = Outcome::kStornoExists;
      r.number = *storno;
    }
  }
  return r;
}

// What a store changes: the invoice's header when it exists, and its lines.
struct Targets {
  std::optional<std::uint32_t> header;
  std::vector<std::uint32_t> lines;
};

Targets targets_of(Table& invoices, Table& lines, const InvoiceRecord& invoice) {
  Targets t;
  if (invoice.fresh) return t;
  if (find_invoice(invoices, invoice.number, invoice.type)) t.header = invoices.recno();
  t.lines = line_records(lines, invoice.number, invoice.type);
  return t;
}

SaveJournal journal_of(Table& invoices, Table& lines, const Targets& targets) {
  SaveJournal j;
  j.invoices = invoices.record_count();
  j.lines = lines.record_count();
  if (targets.header) {
    invoices.go_to(*targets.header);
    j.records.push_back(image_of(invoices, RecordImage::Of::kInvoices));
  }
  for (const std::uint32_t r : targets.lines) {
    lines.go_to(r);
    j.records.push_back(image_of(lines, RecordImage::Of::kLines));
  }
  return j;
}

void put_all(Table& table, const FieldValues& values) {
  for (const auto& [name, value] : values) table.put(name, value);
}

// The stamps of its making stay with an invoice that is changed later.
bool made_once(std::string_view field) {
  return field == "UR" || field == "KDAT" || field == "KTIM";
}

void write_header(Table& invoices, const InvoiceRecord& invoice, const Targets& targets,
                  const std::string& number) {
  if (invoice.fresh) {
    invoices.append_blank();
    put_all(invoices, invoice.header);
  } else {
    invoices.go_to(*targets.header);
    if (invoice.remove) {
      invoices.mark_deleted();
      return;
    }
    for (const auto& [name, value] : invoice.header)
      if (!made_once(name)) invoices.put(name, value);
  }
  invoices.put("SZAMSZAM", Value(number));
  invoices.put("TIPUS", Value(invoice.type));
  invoices.put("SZMEGJ", Value(invoice.remark));
}

// The lines go into the invoice's records in key order, new ones are
// appended, and records left over are marked deleted. True when any was.
bool write_lines(Table& lines, const InvoiceRecord& invoice, const Targets& targets,
                 const std::string& number) {
  const std::size_t wanted = invoice.remove ? 0 : invoice.lines.size();
  for (std::size_t i = 0; i < wanted; ++i) {
    if (i < targets.lines.size())
      lines.go_to(targets.lines[i]);
    else
      lines.append_blank();
    put_all(lines, invoice.lines[i]);
    lines.put("SZAMSZAM", Value(number));
    lines.put("TIPUS", Value(invoice.type));
  }
  for (std::size_t i = wanted; i < targets.lines.size(); ++i) {
    lines.go_to(targets.lines[i]);
    lines.mark_deleted();
  }
  return targets.lines.size() > wanted;
}

}  // namespace

StoreResult store_invoice(data::DataSession& d, const InvoiceRecord& invoice,
                          const NumberRange& range, const BeforeWriting& before_writing,
                          xbase::FileSystem& files) {
  Table& invoices = data::table_in_area(d, szamla::kArea);
  Table& lines = data::table_in_area(d, tetel::kArea);
  const TableLocks locks(d);
  if (!locks.held()) return not_stored(Outcome::kBusy);
  const fs::path journal_path = journal_file(d.dirs.year);
  try {
    roll_back_unfinished_store(invoices, lines, d.dirs.year, files);
  } catch (const xbase::XbaseError& e) {
    return not_stored(Outcome::kWriteFailed, e.what());
  }

  StoreResult r = number_for(invoices, invoice, range);
  if (r.outcome != Outcome::kStored) return r;
  if (before_writing && !before_writing(r.number)) return not_stored(Outcome::kNotPrepared);

  const Targets targets = targets_of(invoices, lines, invoice);
  const SaveJournal journal = journal_of(invoices, lines, targets);
  try {
    write_journal(files, journal_path, journal);
  } catch (const xbase::XbaseError& e) {
    return not_stored(Outcome::kWriteFailed, e.what());
  }
  try {
    write_header(invoices, invoice, targets, r.number);
    r.lines_dropped = write_lines(lines, invoice, targets, r.number);
    invoices.commit();
    lines.commit();
    remove_journal(files, journal_path);
  } catch (const xbase::XbaseError& e) {
    // Rolled back now if the files let it be, else at the next store or start.
    try {
      roll_back(invoices, lines, journal);
      remove_journal(files, journal_path);
    } catch (const xbase::XbaseError&) {
    }
    return not_stored(Outcome::kWriteFailed, e.what());
  }
  note_written(d);
  return r;
}

bool roll_back_unfinished_store(Table& invoices, Table& lines, const fs::path& year,
                                xbase::FileSystem& files) {
  const fs::path journal_path = journal_file(year);
  const std::optional<SaveJournal> journal = read_journal(files, journal_path);
  if (!journal) return false;
  roll_back(invoices, lines, *journal);
  remove_journal(files, journal_path);
  return true;
}

}  // namespace dz::invoice
