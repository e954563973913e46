#include "invoice/demo_invoices.h"

#include <map>
#include <stdexcept>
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
#include "online/modification_place.h"
#include "online/osaxml.h"
#include "online/start_checks.h"
#include "online/stored_document.h"
#include "session/company.h"
#include "session/pictures.h"
#include "session/settings.h"
#include "session/value_lists.h"

namespace dz::invoice {

namespace fs = std::filesystem;
using data::cikk;
using data::konst;
using data::szamla;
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

// The invoice data document of an invoice stored outside invoice entry.
online::InvoiceDataLine document_line(const data::TypedTable<cikk>& items, Decimal price,
                                      Decimal quantity) {
  online::InvoiceDataLine line;
  line.CIKKN = items[cikk::CIKKNEV];
  line.CIKKN2 = items[cikk::CIKKNEV2];
  line.MEG = items[cikk::ME];
  line.MENNY = quantity;
  line.EAR = price;
  line.ERT = line_value(price, quantity);
  line.SZAF = items[cikk::AFAKULCS];
  line.ELLG = items[cikk::ELLG];
  line.KSH = items[cikk::KSH];
  line.KSHKOD = items[cikk::KSHKOD];
  line.KZV = items[cikk::KZV];
  return line;
}

std::string field_text(const FieldValues& values, std::string_view name) {
  for (const auto& [field, value] : values)
    if (field == name) return std::get<std::string>(value);
  return {};
}

Date field_date(const FieldValues& values, std::string_view name) {
  for (const auto& [field, value] : values)
    if (field == name) return std::get<Date>(value);
  return {};
}

class DemoYear {
 public:
  DemoYear(const session::Paths& paths, int year, const fs::path& schemas)
      : year_(year), schemas_(schemas), documents_(online::XMLKNYV(paths)) {
    d_.dirs = paths.directories();
    data::register_key_functions();
    for (std::string_view name : {"vevo", "cikk", "konst", "szamla", "tetel"}) {
      const data::TableSpec& def = data::table_spec(name);
      const fs::path file = paths.year / (def.name + ".dbf");
      auto opened = xbase::Table::open(file, xbase::Access::kExclusive);
      if (!opened.table) throw xbase::XbaseError(file, opened.message);
      data::open_indexes(*opened.table, def);
      d_.areas.use(def.work_area, std::move(opened.table), def.name);
    }
    const data::TypedTable<konst> constants = data::area_table<konst>(d_);
    constants->go_top();
    range_ = {constants[konst::ISZ], constants[konst::USZ]};
    if (reported()) read_company_and_keys(paths);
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
    r.number =
        next_number(last_in_series(data::table_in_area(d_, szamla::kArea), 'V'), range_.first);
    if (USTORNO(r.type)) r.storno_of = demo.original;
    VatTotals totals(key_texts(lists_.vat_keys));
    online::InvoiceData document;
    for (const DemoLine& line : demo.lines) r.lines.push_back(line_of(line, totals, document));
    r.header = {
        {"VSZKOD", Value(std::string(demo.customer))},
        {"FIZMOD", Value(mode)},
        {"TELJDAT", Value(demo.original.empty() ? issued : delivered_.at(demo.original))},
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
    describe(document, r, totals);
    if (document.modification()) {
      const online::ModificationPlace place = online::modification_place(
          data::table_in_area(d_, szamla::kArea), data::table_in_area(d_, data::tetel::kArea),
          r.number, r.type, document.HSBSZAM);
      document.modificationIndex = place.index;
      document.lines_before = place.lines_before(document.lines.size());
    }
    const StoreResult stored = store_invoice(d_, r, range_, [&](const std::string& number) {
      document.SZAMSZAM = number;
      return !reported() || store_document(document);
    });
    if (stored.outcome == StoreResult::Outcome::kNotPrepared)
      throw std::runtime_error("the document of demo invoice " + document.SZAMSZAM +
                               " was refused: " + refusal_);
    if (stored.outcome != StoreResult::Outcome::kStored)
      throw xbase::XbaseError(d_.dirs.year, "a demo invoice could not be stored");
    delivered_[stored.number] = document.TELJDAT;
    return stored.number;
  }

 private:
  bool reported() const { return year_ >= 2021; }

  void read_company_and_keys(const session::Paths& paths) {
    const fs::path file = paths.program / "bfoceg.dbf";
    auto opened = xbase::Table::open(file, xbase::Access::kShared);
    if (!opened.table) throw xbase::XbaseError(file, opened.message);
    opened.table->go_to(1);
    company_ = session::company_of(*opened.table);
    company_.GCBANKSZLA = session::Pictures().bank_account(company_.CBANKSZLA);
    // In test mode the documents carry the test tax number, as invoice entry's do.
    if (online::online_test_mode(paths.root, company_))
      company_.CEGADO = session::load_settings(paths.root).test_tax_number;
    if (!session::load_vat_keys(d_, std::to_string(year_), lists_.vat_keys))
      throw xbase::XbaseError(paths.root / "afakod.dbf", "the VAT keys cannot be read");
  }

  FieldValues line_of(const DemoLine& line, VatTotals& totals, online::InvoiceData& document) {
    data::TypedTable<cikk> items = data::area_table<cikk>(d_);
    items->seek(pad_right(line.code, cikk::CIKKSZAM.width));
    const Decimal price = line.price.empty() ? items[cikk::EAR] : *Decimal::parse(line.price);
    const Decimal quantity(line.quantity);
    totals.add(items[cikk::AFAKULCS], line_value(price, quantity));
    document.lines.push_back(document_line(items, price, quantity));
    return {{"CIKKSZAM", Value(items[cikk::CIKKSZAM])},
            {"MENNYI", Value(quantity)},
            {"AR", Value(price)},
            {"CIKKNEV", Value(items[cikk::CIKKNEV])},
            {"CIKKNEV2", Value(items[cikk::CIKKNEV2])},
            {"CIKKNEV3", Value(items[cikk::CIKKNEV3])}};
  }

  static void describe(online::InvoiceData& document, const InvoiceRecord& r,
                       const VatTotals& totals) {
    document.TIPUS = r.type;
    document.HSBSZAM = field_text(r.header, "HSBSZAM");
    document.KIBDAT = field_date(r.header, "KIBDAT");
    document.TELJDAT = field_date(r.header, "TELJDAT");
    document.ESEDAT = field_date(r.header, "ESEDAT");
    document.FIZMOD = field_text(r.header, "FIZMOD");
    document.AFAKODO = totals.per_key();
  }

  bool store_document(const online::InvoiceData& invoice) {
    const online::InvoiceDocument d = online::build_and_store(
        invoice, company_, lists_,
        [this](std::string_view document) {
          return online::check_with_schemas(schemas_, document);
        },
        documents_);
    refusal_ = d.error;
    for (const std::string& message : d.verdict.messages) refusal_ += "\n" + message;
    return d.stored();
  }

  data::DataSession d_;
  int year_;
  fs::path schemas_;
  fs::path documents_;
  NumberRange range_;
  session::Company company_;
  session::ValueLists lists_;
  std::string refusal_;  // why the schemas refused the last document
  // The performance date of each invoice, which its storno or correction
  // repeats: the document of an invoice wants one.
  std::map<std::string, Date> delivered_;
};

}  // namespace

void store_demo_invoices(const session::Paths& paths, int year, const fs::path& schemas) {
  DemoYear demo(paths, year, schemas);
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
