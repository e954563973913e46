/*
 * Reads the invoices of the export from the open tables. selected_invoices walks szamla in key
 * order and keeps record numbers. read_invoice then reads one header, its customer from vevo and
 * its lines from tetel, and each line looks up its item in cikk. Every function first takes a
 * TablePlace on its table, so that set_order, seek and go_to leave the table where it stood. Text
 * fields are trimmed, except the invoice number and type, which are kept as stored.
 */
#include "excise/aea_reading.h"

#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/invoice_tables.h"
#include "invoice/vat_totals.h"
#include "master/table_place.h"

namespace dz::excise {

namespace {

using data::cikk;
using data::szamla;
using data::tetel;
using data::vevo;

// Order 1 makes seek look up by code or number.
constexpr int kKeyOrder = 1;  // the code or number + type index of each table

std::string trimmed(std::string_view text) {
  return std::string(trim(text));
}

// The non-empty parts joined by single blanks.
std::string joined(std::initializer_list<std::string_view> parts) {
  // Each part is trimmed before it is tested and appended: " Ann ", "" and "Kft" give "Ann Kft".
  std::string text;
  for (std::string_view part : parts) {
    if (trim(part).empty()) continue;
    if (!text.empty()) text += ' ';
    text += trim(part);
  }
  return text;
}

AeaCustomer customer_of(const data::DataSession& data, const std::string& VSZKOD) {
  const data::TypedTable<vevo> t = data::area_table<vevo>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kKeyOrder);
  AeaCustomer c;
  // A failed seek, or one that lands past the end, leaves found false and every field empty, and
  // gaps_of reports that.
  if (!t->seek(VSZKOD) || t->eof()) return c;
  c.found = true;
  c.ADOSZAM = trimmed(t[vevo::ADOSZAM]);
  c.KADOSZAM = trimmed(t[vevo::KADOSZAM]);
  c.name = joined({t[vevo::VSZNEV], t[vevo::VSZNEV2]});
  c.address = {trimmed(t[vevo::IRSZAM]), trimmed(t[vevo::HELYSEG]), trimmed(t[vevo::KERUL]),
               trimmed(t[vevo::UTCA]),   trimmed(t[vevo::KOZTERJ]), trimmed(t[vevo::HAZSZAM]),
               trimmed(t[vevo::EPUL]),   trimmed(t[vevo::LEP]),     trimmed(t[vevo::EM]),
               trimmed(t[vevo::AJTO])};
  return c;
}

void add_item(const data::DataSession& data, AeaLine& line, const std::string& CIKKSZAM) {
  const data::TypedTable<cikk> t = data::area_table<cikk>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kKeyOrder);
  if (!t->seek(CIKKSZAM) || t->eof()) return;
  line.item_found = true;
  line.ME = trimmed(t[cikk::ME]);
  line.AFAKULCS = t[cikk::AFAKULCS];
  line.KSH = trimmed(t[cikk::KSH]);
  line.KSHKOD = trimmed(t[cikk::KSHKOD]);
  // Only an exact "I" sets these flags; any other value, blank included, leaves them false.
  line.advance = t[cikk::ELLG] == "I";
  line.intermediated = t[cikk::KZV] == "I";
}

std::vector<AeaLine> lines_of(const data::DataSession& data, const std::string& number,
                              const std::string& type) {
  const data::TypedTable<tetel> t = data::area_table<tetel>(data);
  const master::TablePlace kept(t.table());
  std::vector<AeaLine> lines;
  // line_records gives the record numbers of this invoice's lines, and go_to reads each one in
  // turn.
  for (const std::uint32_t recno : invoice::line_records(t.table(), number, type)) {
    t->go_to(recno);
    AeaLine line;
    line.CIKKSZAM = trimmed(t[tetel::CIKKSZAM]);
    line.name = joined({t[tetel::CIKKNEV], t[tetel::CIKKNEV2], t[tetel::CIKKNEV3]});
    line.MENNYI = t[tetel::MENNYI];
    line.AR = t[tetel::AR];
    // The item is sought with the line's untrimmed number, while CIKKSZAM keeps the trimmed one
    // for the gap list.
    add_item(data, line, t[tetel::CIKKSZAM]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::vector<std::uint32_t> selected_invoices(const data::DataSession& data,
                                             const AeaSelection& selection) {
  const data::TypedTable<szamla> t = data::area_table<szamla>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kKeyOrder);
  std::vector<std::uint32_t> records;
  // The walk follows the key order, so the records come out in invoice-number order. Deleted
  // records are skipped.
  for (t->go_top(); !t->eof(); t->skip())
    if (!t->deleted() && selection.takes(t[szamla::SZAMSZAM], t[szamla::KIBDAT]))
      records.push_back(t->recno());
  return records;
}

AeaInvoice read_invoice(const data::DataSession& data, std::uint32_t recno) {
  const data::TypedTable<szamla> t = data::area_table<szamla>(data);
  const master::TablePlace kept(t.table());
  t->go_to(recno);
  AeaInvoice invoice;
  // SZAMSZAM and TIPUS stay as stored and are passed to lines_of in that form to find the lines.
  invoice.SZAMSZAM = t[szamla::SZAMSZAM];
  invoice.TIPUS = t[szamla::TIPUS];
  invoice.VSZKOD = trimmed(t[szamla::VSZKOD]);
  invoice.KIBDAT = t[szamla::KIBDAT];
  invoice.TELJDAT = t[szamla::TELJDAT];
  invoice.HSBSZAM = trimmed(t[szamla::HSBSZAM]);
  invoice.reverse_charge = t[szamla::FOSZ] == "I";
  // Only buckets with a positive rate get a column: a bucket of rate 27 stores its field's Decimal
  // under key 27.
  for (const invoice::Bucket& bucket : invoice::kBuckets)
    if (bucket.rate > 0)
      invoice.rate_columns[bucket.rate] = std::get<Decimal>(t->get(bucket.field));
  // The customer is sought by the untrimmed code, while VSZKOD keeps the trimmed one.
  invoice.customer = customer_of(data, t[szamla::VSZKOD]);
  invoice.lines = lines_of(data, invoice.SZAMSZAM, invoice.TIPUS);
  return invoice;
}

// Copies the company data, trimmed. The two flags are set only by an exact "I".
AeaIssuer issuer_of(const session::Company& c) {
  AeaIssuer issuer;
  issuer.CEGADO = trimmed(c.CEGADO);
  issuer.CKOZA = trimmed(c.CKOZA);
  issuer.CEGN = trimmed(c.CEGN);
  issuer.small_taxpayer = c.CKISAD == "I";
  issuer.cash_accounting = c.CPFELSZ == "I";
  issuer.address = {trimmed(c.CEGIRSZAM), trimmed(c.CEGHELY),    trimmed(c.CEGKERUL),
                    trimmed(c.CEGUT),     trimmed(c.CEGKOZTERJ), trimmed(c.CEGHAZSZ),
                    trimmed(c.CEGEPUL),   trimmed(c.CEGLEPCSO),  trimmed(c.CEGEMEL),
                    trimmed(c.CEGAJTO)};
  issuer.CEVALL = trimmed(c.CEVALL);
  issuer.CEVNEVE = trimmed(c.CEVNEVE);
  return issuer;
}

}  // namespace dz::excise
