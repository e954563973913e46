#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/entry.h"
#include "invoice/invoice_tables.h"

namespace dz::invoice {

using data::cikk;
using data::InvoiceLines;
using data::konst;
using data::szamla;
using data::tetel;

namespace {

struct StoredLine {
  std::string code;
  std::array<std::string, 3> names;
  Decimal price, quantity;
};

// A line as loaded: the stored names, or the item's where a stored one is
// blank; the item's unit; the value of price and quantity.
void load_line(Entry& e, int i, const StoredLine& line) {
  InvoiceLines& l = e.s.data.lines;
  data::TypedTable<cikk> items = data::area_table<cikk>(e.s.data);
  const std::string code = pad_right(trim(line.code), cikk::CIKKSZAM.width);
  const bool item = items->seek(code);
  const std::array<std::string, 3> item_names = {item ? items[cikk::CIKKNEV] : std::string(),
                                                 item ? items[cikk::CIKKNEV2] : std::string(),
                                                 item ? items[cikk::CIKKNEV3] : std::string()};
  std::array<std::string*, 3> names = {&l.CIKKN[i], &l.CIKKN2[i], &l.CIKKN3[i]};
  for (std::size_t k = 0; k < names.size(); ++k)
    *names[k] =
        pad_right(trim(line.names[k]).empty() ? item_names[k] : line.names[k], cikk::CIKKNEV.width);
  l.CIKKSZ[i] = code;
  l.MEG[i] = item ? items[cikk::ME] : std::string();
  l.EAR[i] = line.price;
  l.MENNY[i] = line.quantity;
  l.ERT[i] = line_value(line.price, line.quantity);
}

// The lines of a stored invoice, in key order; a storno takes its
// original's with every quantity negated.
void load_stored_lines(Entry& e, const std::string& number, const std::string& type, bool negated) {
  data::TypedTable<tetel> lines = data::area_table<tetel>(e.s.data);
  int i = 1;
  for (const std::uint32_t r : line_records(lines.table(), number, type)) {
    if (i >= data::MBT) break;
    lines->go_to(r);
    const Decimal quantity = lines[tetel::MENNYI];
    load_line(e, i++,
              {lines[tetel::CIKKSZAM],
               {lines[tetel::CIKKNEV], lines[tetel::CIKKNEV2], lines[tetel::CIKKNEV3]},
               lines[tetel::AR],
               negated ? -quantity : quantity});
  }
}

// The distilling fee, by the litres released (or the hlf, when the fee goes
// by hlf), and from 2021 the spirit tax as a line of its own.
void load_job_lines(Entry& e) {
  const JobInvoice& job = *e.job;
  const data::RecordBuffer& b = e.s.buffer();
  const std::string_view still = trim(b[konst::UST]);
  const std::string fee = !still.empty() && still == trim(job.still) ? "02" : "01";
  data::TypedTable<cikk> items = data::area_table<cikk>(e.s.data);
  const bool by_litre =
      b[konst::FOZDIJ].is_zero() ||
      (items->seek(pad_right(fee, cikk::CIKKSZAM.width)) && items[cikk::ME] == "l  ");
  load_line(e, 1, {fee, {}, Decimal(), by_litre ? job.litres : job.hlf});
  if (e.s.identity.MUEV >= "2021" && !job.spirit_tax.is_zero())
    load_line(e, 2, {"50", {}, job.spirit_tax, Decimal(1)});
}

}  // namespace

int line_count(const Entry& e) {
  const InvoiceLines& l = e.s.data.lines;
  int n = 0;
  while (n + 1 < data::MBT && !trim(l.CIKKSZ[n + 1]).empty()) ++n;
  return n;
}

void preload_lines(Entry& e) {
  const data::RecordBuffer& b = e.s.buffer();
  if (!e.UJSZAMLA)
    load_stored_lines(e, b[szamla::SZAMSZAM], b[szamla::TIPUS], false);
  else if (e.UJUJST || e.UJHELYB)
    load_stored_lines(e, b[szamla::HSBSZAM], "V ", e.UJUJST);
  else if (e.job != nullptr)
    load_job_lines(e);
}

}  // namespace dz::invoice
