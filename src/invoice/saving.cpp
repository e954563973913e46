#include <filesystem>
#include <optional>
#include <system_error>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "invoice/entry.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_store.h"
#include "invoice/nyomtsz.h"
#include "online/osaba.h"
#include "online/osaxml.h"
#include "online/stored_document.h"

namespace dz::invoice {

using data::InvoiceLines;
using data::szamla;
using data::tetel;
using Outcome = StoreResult::Outcome;
using xbase::Value;

namespace {

FieldValues header_values(const data::RecordBuffer& b) {
  FieldValues values;
  for (const data::FieldSpec& f : szamla::kFields)
    if (f.type != xbase::FieldType::kMemo)
      values.emplace_back(f.name, b.get(data::buffer_name(f.name)));
  return values;
}

FieldValues line_values(const InvoiceLines& l, int i) {
  return {{"CIKKSZAM", Value(l.CIKKSZ[i])},
          {"MENNYI", Value(l.MENNY[i])},
          {"AR", Value(l.EAR[i])},
          {"CIKKNEV", Value(l.CIKKN[i])},
          {"CIKKNEV2", Value(l.CIKKN2[i])},
          {"CIKKNEV3", Value(l.CIKKN3[i])},
          {"ERTEK", Value(Decimal())},
          {"ELLENSZLA", Value(std::string(tetel::ELLENSZLA.width, ' '))}};
}

// The workstation, the computer's date and its time mark an invoice made.
void stamp_making(Entry& e) {
  data::RecordBuffer& b = e.s.buffer();
  b.set(szamla::UR, e.s.data.workstation);
  b.set(szamla::KDAT, Date::today().to_dbf());
  b.set(szamla::KTIM, clock_time());
}

InvoiceRecord record_of(Entry& e, int lines) {
  const data::RecordBuffer& b = e.s.buffer();
  InvoiceRecord r;
  r.fresh = e.UJSZAMLA;
  r.remove = !e.UJSZAMLA && lines == 0;
  r.number = b[szamla::SZAMSZAM];
  r.type = b[szamla::TIPUS];
  if (e.UJSZAMLA && USTORNO(r.type) && !trim(b[szamla::HSBSZAM]).empty())
    r.storno_of = b[szamla::HSBSZAM];
  r.header = header_values(b);
  r.remark = b.text("XSZMEGJ");
  for (int i = 1; i <= lines; ++i) r.lines.push_back(line_values(e.s.data.lines, i));
  return r;
}

void after_storing(Entry& e, const InvoiceRecord& record, const StoreResult& r) {
  e.s.buffer().set(szamla::SZAMSZAM, r.number);
  e.stored = r.number;
  if (r.number != record.number)
    e.s.kit.ALU(std::string("A számlaszám közben foglalt lett: "_cp) +
                std::string(trim(record.number)) + " helyett " + std::string(trim(r.number)) + "!");
  if (r.lines_dropped) e.s.menu.TORLES = true;
  xbase::Table& invoices = data::table_in_area(e.s.data, szamla::kArea);
  if (record.remove && invoices.access() == xbase::Access::kExclusive) invoices.pack();
}

// Why the invoice was not stored.
void tell_refusal(Entry& e, const StoreResult& r) {
  switch (r.outcome) {
    case Outcome::kBusy:
      e.s.kit.ALU(e.s.fixed.MATAT);
      break;
    case Outcome::kRangeEnd:
      e.s.kit.ALU(beyond_range_message(r.number));
      break;
    case Outcome::kStornoExists:
      e.s.kit.ALU(second_storno_message(r.number));
      break;
    case Outcome::kWriteFailed:
      e.s.kit.ALU(std::string("A számla nem került tárolásra! "_cp) + r.error);
      break;
    default:
      break;
  }
}

}  // namespace

bool confirmed(Entry& e) {
  if (e.CSAKNYOM) return true;
  e.s.screen().MFEL = 2;
  e.s.kit.ALKERD(0, "Jó:"_cp, {"Igen", "Nem"});
  return e.s.screen().MFEL == 1;
}

namespace {

// OSAHF: invoices are reported from 2021; in test mode the user may keep
// this one from the service.
bool reported_online(Entry& e, int lines) {
  if (e.s.identity.MUEV < "2021" || lines == 0) return false;
  if (!e.s.identity.OSAT) return true;
  e.s.screen().MFEL = 1;
  e.s.kit.ALKERD(0, "OSA teszt küldés:"_cp, {"Igen", "Nem"});
  return e.s.screen().MFEL == 1;
}

// A reprint reports the stored invoice with the document stored for it; one
// stored without a document gets it now. A document the schemas refuse is
// told, and the invoice is printed unreported.
void reprint_document(Entry& e, int lines) {
  const std::string number = e.s.buffer()[szamla::SZAMSZAM];
  std::error_code ec;
  if (std::filesystem::is_regular_file(
          online::stored_document_file(online::XMLKNYV(e.s.paths), number), ec))
    return;
  const online::InvoiceDocument d = online::build_and_store(e.s, lines, e.totals.per_key());
  if (d.stored()) return;
  online::tell_not_stored(e.s, d);
  e.OSAHF = false;
}

}  // namespace

bool report_checked(Entry& e) {
  const int lines = line_count(e);
  e.OSAHF = reported_online(e, lines);
  if (!e.OSAHF) return true;
  if (e.CSAKNYOM) {
    reprint_document(e, lines);
    return true;
  }
  // Checked under the number proposed; storing builds it again under the
  // number the invoice gets.
  const online::InvoiceDocument d = online::build_and_check(e.s, lines, e.totals.per_key());
  if (d.verdict.valid) return true;
  online::tell_not_stored(e.s, d);
  return false;
}

bool save(Entry& e) {
  if (e.CSAKNYOM) {
    // The stored invoice is printed again, as it is: printing never
    // changes a stored document. One whose report did not go through is
    // reported now; the submission refuses one already reported.
    if (e.OSAHF) online::OSABA(e.s);
    NYOMTSZ(e);
    return true;
  }
  const int lines = line_count(e);
  if (lines == 0 && e.UJSZAMLA) return true;
  if (e.UJSZAMLA) stamp_making(e);
  const InvoiceRecord record = record_of(e, lines);
  data::RecordBuffer& b = e.s.buffer();
  // The document is made under the number the store gives the invoice, with
  // the store's lock held; the user hears of a refusal once it is released.
  std::optional<online::InvoiceDocument> document;
  const StoreResult r = store_invoice(
      e.s.data, record, {first_number(e), last_number(e)}, [&](const std::string& number) {
        b.set(szamla::SZAMSZAM, number);
        if (!e.OSAHF) return true;
        document = online::build_and_store(e.s, lines, e.totals.per_key());
        return document->stored();
      });
  e.s.data.areas.select(szamla::kArea);
  if (r.outcome != Outcome::kStored) {
    if (document && !document->stored())
      online::tell_not_stored(e.s, *document);
    else
      tell_refusal(e, r);
    return false;
  }
  after_storing(e, record, r);
  // The stored invoice is reported, then printed.
  if (e.OSAHF) online::OSABA(e.s);
  NYOMTSZ(e);
  return true;
}

}  // namespace dz::invoice
