#include "online/entry_invoice.h"

#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "online/kept_place.h"
#include "online/modification_place.h"

namespace dz::online {

namespace {

using data::cikk;
using data::szamla;

InvoiceDataLine line_of(const data::InvoiceLines& lines, int i, data::TypedTable<cikk>& items) {
  InvoiceDataLine line;
  line.CIKKN = lines.CIKKN[i];
  line.CIKKN2 = lines.CIKKN2[i];
  line.MEG = lines.MEG[i];
  line.MENNY = lines.MENNY[i];
  line.EAR = lines.EAR[i];
  line.ERT = lines.ERT[i];
  line.SZAF = lines.SZAF[i];
  if (items->seek(pad_right(lines.CIKKSZ[i], cikk::CIKKSZAM.width))) {
    line.ELLG = items[cikk::ELLG];
    line.KSH = items[cikk::KSH];
    line.KSHKOD = items[cikk::KSHKOD];
    line.KZV = items[cikk::KZV];
  }
  return line;
}

std::vector<InvoiceDataLine> lines_of(session::Session& s, int N) {
  data::TypedTable<cikk> items = data::area_table<cikk>(s.data);
  KeptPlace kept(items.table());
  items->set_order(1);
  std::vector<InvoiceDataLine> lines;
  for (int i = 1; i <= N && i < data::MBT; ++i) lines.push_back(line_of(s.data.lines, i, items));
  return lines;
}

// The original of a storno or correction was issued before online reporting began: the
// first invoice of its number in the year's invoices, of any type, is dated
// on or before 2018-07-01.
bool issued_before_reporting(session::Session& s, const std::string& HSBSZAM) {
  data::TypedTable<szamla> invoices = data::area_table<szamla>(s.data);
  KeptPlace kept(invoices.table());
  invoices->set_order(1);
  if (trim(HSBSZAM).empty() || !invoices->seek(HSBSZAM)) return false;
  for (; !invoices->eof() && invoices[szamla::SZAMSZAM] == HSBSZAM; invoices->skip()) {
    if (invoices->deleted()) continue;
    const Date issued = invoices[szamla::KIBDAT];
    return !issued.empty() && issued <= *Date::from_ymd(2018, 7, 1);
  }
  return false;
}

}  // namespace

InvoiceData invoice_in_entry(session::Session& s, int N, std::span<const Decimal> AFAKODO) {
  const data::RecordBuffer& b = s.buffer();
  InvoiceData invoice;
  invoice.SZAMSZAM = b[szamla::SZAMSZAM];
  invoice.TIPUS = b[szamla::TIPUS];
  invoice.HSBSZAM = b[szamla::HSBSZAM];
  invoice.KIBDAT = b[szamla::KIBDAT];
  invoice.TELJDAT = b[szamla::TELJDAT];
  invoice.ESEDAT = b[szamla::ESEDAT];
  invoice.FIZMOD = b[szamla::FIZMOD];
  invoice.HIVBIZ = b[szamla::HIVBIZ];
  invoice.DEV = b[szamla::DEV];
  invoice.DARF = b[szamla::DARF];
  invoice.lines = lines_of(s, N);
  invoice.AFAKODO.assign(AFAKODO.begin(), AFAKODO.end());
  if (!invoice.modification()) return invoice;
  // Test mode reports every change with its original.
  invoice.modify_without_master = !s.identity.OSAT && issued_before_reporting(s, invoice.HSBSZAM);
  const ModificationPlace place = modification_place(
      data::table_in_area(s.data, szamla::kArea), data::table_in_area(s.data, data::tetel::kArea),
      invoice.SZAMSZAM, invoice.TIPUS, invoice.HSBSZAM);
  invoice.modificationIndex = place.index;
  invoice.lines_before = place.lines_before(invoice.lines.size());
  return invoice;
}

}  // namespace dz::online
