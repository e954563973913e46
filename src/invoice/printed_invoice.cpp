#include "core/text.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/nyomtsz.h"
#include "master/table_place.h"
#include "session/address.h"

namespace dz::invoice {

namespace {

using data::cikk;
using data::szamla;
using data::trimmed_text;
using data::vevo;

std::string joined(std::string_view a, std::string_view b) {
  return std::string(trim(std::string(trim(a)) + " " + std::string(trim(b))));
}

std::vector<PrintedLine> lines_of(session::Session& s, int N) {
  data::TypedTable<cikk> items = data::area_table<cikk>(s.data);
  master::TablePlace kept(items.table());
  items->set_order(1);
  const data::InvoiceLines& l = s.data.lines;
  std::vector<PrintedLine> lines;
  for (int i = 1; i <= N && i < data::MBT; ++i) {
    PrintedLine line{.classification = {},
                     .name1 = l.CIKKN[i],
                     .name2 = l.CIKKN2[i],
                     .name3 = l.CIKKN3[i],
                     .unit = l.MEG[i],
                     .vat_code = l.SZAF[i],
                     .quantity = l.MENNY[i],
                     .price = l.EAR[i],
                     .value = l.ERT[i]};
    if (items->seek(pad_right(l.CIKKSZ[i], cikk::CIKKSZAM.width)))
      line.classification = joined(items[cikk::KSH], items[cikk::KSHKOD]);
    lines.push_back(std::move(line));
  }
  return lines;
}

PrintedCustomer customer_of(session::Session& s) {
  const data::RecordBuffer& b = s.buffer();
  PrintedCustomer c;
  c.code = trim(b[szamla::VSZKOD]);
  c.name = b.text("XVSZNEV");
  c.name2 = b.text("XVSZNEV2");
  c.place = b.text("XHELYSEG");
  data::TypedTable<vevo> customers = data::area_table<vevo>(s.data);
  master::TablePlace kept(customers.table());
  customers->set_order(1);
  if (!customers->seek(pad_right(c.code, vevo::VSZKOD.width))) return c;
  const xbase::Table& t = customers.table();
  // A print-only pass reads no customer, so the header holds no copies of
  // its name: the stored customer's own are printed.
  if (trim(c.name + c.name2 + c.place).empty()) {
    c.name = customers[vevo::VSZNEV];
    c.name2 = trimmed_text(t, "VSZNEV2");
    c.place = customers[vevo::HELYSEG];
  }
  c.street = session::KOZUTCA(t);
  c.postcode = customers[vevo::IRSZAM];
  c.country = trimmed_text(t, "ORSZAG");
  c.bank_account = trimmed_text(t, "BANKSZLA");
  c.tax_id = trimmed_text(t, "ADOSZAM");
  c.group_tax_number = trimmed_text(t, "KADOSZAM");
  return c;
}

}  // namespace

PrintedInvoice printed_invoice(session::Session& s, int N, const VatTotals& totals) {
  const data::RecordBuffer& b = s.buffer();
  PrintedInvoice inv;
  inv.number = b[szamla::SZAMSZAM];
  inv.type = b[szamla::TIPUS];
  inv.original = b[szamla::HSBSZAM];
  inv.reference = trim(b[szamla::HIVBIZ]);
  const std::string payment = b[szamla::FIZMOD];
  inv.payment = payment.empty() ? ' ' : payment[0];
  inv.payment_text = payment_text(s.lists.KFIZMOD, inv.payment);
  inv.place = b[szamla::TELJHELY];
  inv.performed = b[szamla::TELJDAT];
  inv.issued = b[szamla::KIBDAT];
  inv.due = b[szamla::ESEDAT];
  inv.gross = b[szamla::VEGOSSZ];
  inv.spirit_tax = b[szamla::SZADO];
  inv.remark = b.text("XSZMEGJ");
  inv.reverse_charge = std::string(b[szamla::FOSZ]) == "I";
  inv.customer = customer_of(s);
  inv.lines = lines_of(s, N);
  for (std::size_t k = 0; k < s.lists.vat_keys.size(); ++k)
    inv.keys.push_back({s.lists.vat_keys[k].KAFAKULCS,
                        k < totals.per_key().size() ? totals.per_key()[k] : Decimal()});
  return inv;
}

PrintSetup print_setup(const session::Session& s) {
  return {.company = s.company,
          .printer = s.printer,
          .MUEV = s.identity.MUEV,
          .HO = s.identity.HO,
          .NAFASZ = s.lists.NAFASZ,
          .SZAMLAZTA = s.workstation.SZAMLAZTA,
          .ENTPRV = s.identity.ENTPRV,
          .LUDAT = s.identity.LUDAT,
          .bank_account = s.company.GCBANKSZLA};
}

}  // namespace dz::invoice
