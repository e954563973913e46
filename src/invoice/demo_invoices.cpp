#include "invoice/demo_invoices.h"

#include <string>
#include <vector>

#include "core/text.h"
#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "invoice/due_date.h"
#include "invoice/invoice_numbers.h"
#include "invoice/invoice_store.h"
#include "invoice/invoice_tables.h"
#include "invoice/vat_totals.h"

namespace dz::invoice {

namespace fs = std::filesystem;
using data::cikk;
using data::konst;
using data::vevo;
using xbase::Value;

namespace {

struct DemoLine {
  std::string_view code;
  int quantity;
  std::string_view price = {};  // empty: the item's list price
};

struct DemoInvoice {
  std::string_view type;
  std::string_view customer;
  int month, day;
  std::vector<DemoLine> lines;
  std::string original = {};  // a storno's or correction's
};

class DemoYear {
 public:
  DemoYear(const fs::path& dir, int year) : year_(year) {
    d_.dirs.year = dir;
    data::register_key_functions();
    for (std::string_view name : {"vevo", "cikk", "konst", "szamla", "tetel"}) {
      const data::TableSpec& def = data::table_spec(name);
      auto opened = xbase::Table::open(dir / (def.name + ".dbf"), xbase::Access::kExclusive);
      if (!opened.table) throw xbase::XbaseError(dir / (def.name + ".dbf"), opened.message);
      data::open_indexes(*opened.table, def);
      d_.areas.use(def.work_area, std::move(opened.table), def.name);
    }
    const data::TypedTable<konst> constants = data::area_table<konst>(d_);
    constants->go_top();
    range_ = {constants[konst::ISZ], constants[konst::USZ]};
  }

  // The invoice's number.
  std::string store(const DemoInvoice& demo) {
    data::TypedTable<vevo> customers = data::area_table<vevo>(d_);
    customers->seek(demo.customer);
    const std::string mode = customers[vevo::VFM];
    const Date issued = *Date::from_ymd(year_, demo.month, demo.day);
    const PaymentTerms terms{static_cast<int>(customers[vevo::NNAP].whole()),
                             static_cast<int>(customers[vevo::ENAP].whole())};

    InvoiceRecord r;
    r.type = demo.type;
    r.number = next_number(last_in_series(data::table_in_area(d_, data::szamla::kArea), 'V'),
                           range_.first);
    if (USTORNO(r.type)) r.storno_of = demo.original;
    VatTotals totals;
    for (const DemoLine& line : demo.lines) r.lines.push_back(line_of(line, totals));
    r.header = {
        {"VSZKOD", Value(std::string(demo.customer))},
        {"FIZMOD", Value(mode)},
        {"TELJDAT", Value(demo.original.empty() ? issued : Date())},
        {"KIBDAT", Value(issued)},
        {"ESEDAT", Value(ESEDA(mode.empty() ? 'P' : mode.front(), issued, terms))},
        {"HSBSZAM", Value(demo.original)},
        {"EV", Value(std::to_string(year_))},
        {"HONAP", Value(std::string(demo.month < 10 ? "0" : "") + std::to_string(demo.month))},
        {"VEGOSSZ", Value(totals.gross())},
        {"UR", Value(std::string("01"))},
        {"KDAT", Value(issued.to_dbf())},
        {"KTIM", Value(std::string("10:00:00"))}};
    for (const Bucket& bucket : kBuckets)
      r.header.emplace_back(std::string(bucket.field), Value(totals.bucket(bucket.field)));
    const StoreResult stored = store_invoice(d_, r, range_);
    if (stored.outcome != StoreResult::Outcome::kStored)
      throw xbase::XbaseError(d_.dirs.year, "a demo invoice could not be stored");
    return stored.number;
  }

 private:
  FieldValues line_of(const DemoLine& line, VatTotals& totals) {
    data::TypedTable<cikk> items = data::area_table<cikk>(d_);
    items->seek(pad_right(line.code, cikk::CIKKSZAM.width));
    const Decimal price = line.price.empty() ? items[cikk::EAR] : *Decimal::parse(line.price);
    const Decimal quantity(line.quantity);
    totals.add(items[cikk::AFAKULCS], line_value(price, quantity));
    return {{"CIKKSZAM", Value(items[cikk::CIKKSZAM])},
            {"MENNYI", Value(quantity)},
            {"AR", Value(price)},
            {"CIKKNEV", Value(items[cikk::CIKKNEV])},
            {"CIKKNEV2", Value(items[cikk::CIKKNEV2])},
            {"CIKKNEV3", Value(items[cikk::CIKKNEV3])}};
  }

  data::DataSession d_;
  int year_;
  NumberRange range_;
};

}  // namespace

void store_demo_invoices(const fs::path& year_dir, int year) {
  DemoYear demo(year_dir, year);
  const std::string first = demo.store({"V ", "1001", 1, 15, {{"01", 24}, {"10", 6}}});
  demo.store({"V ", "1010", 2, 3, {{"20", 3}, {"11", 2}}});
  // The fee of a job's 18 litres on the second still; from 2021 its spirit
  // tax is a line of the invoice.
  std::vector<DemoLine> job = {{"02", 18}};
  if (year >= 2021) job.push_back({"50", 1, "12003"});
  demo.store({"V ", "1003", 2, 20, job});
  const std::string corrected = demo.store({"V ", "1002", 3, 1, {{"01", 10}}});
  demo.store({"VH", "1002", 3, 2, {{"01", 2}}, corrected});
  demo.store({"VU", "1001", 3, 5, {{"01", -24}, {"10", -6}}, first});
}

}  // namespace dz::invoice
