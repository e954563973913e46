// The invoices of a busy year, 50,000 with 200,000 lines: proposing the next
// number, opening a stored invoice with its lines, and storing a new one
// (and a storno, whose original must not have one already). Each goes by the
// key index; only the storno looks through the headers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "invoice/entry.h"
#include "invoice/invoice_store.h"
#include "session/session.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kInvoices = 50000;
constexpr int kLinesEach = 4;

std::string number_of(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "A%05d", n);
  return buf;
}

xbase::Value text(std::string t) {
  return xbase::Value(std::move(t));
}

class Year {
 public:
  Year() {
    dir_ =
        fs::temp_directory_path() / ("dz_invoice_bench_" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    auto invoices = create("szamla");
    auto lines = create("tetel");
    for (int i = 1; i <= kInvoices; ++i) {
      invoices->append_blank();
      invoices->put("SZAMSZAM", text(number_of(i)));
      invoices->put("TIPUS", text("V "));
      invoices->put("VSZKOD", text(std::to_string(1000 + i % 5000)));
      for (int l = 0; l < kLinesEach; ++l) {
        lines->append_blank();
        lines->put("SZAMSZAM", text(number_of(i)));
        lines->put("TIPUS", text("V "));
        lines->put("CIKKSZAM", text("10"));
        lines->put("MENNYI", xbase::Value(Decimal(l + 1)));
      }
    }
    auto items = create("cikk");
    items->append_blank();
    items->put("CIKKSZAM", text("10"));
    items->put("AFAKULCS", text("27"));
    for (auto* t : {invoices.get(), lines.get(), items.get()}) {
      t->commit();
      data::open_indexes(*t, data::table_spec(t->alias()), true);
    }
  }
  ~Year() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  std::unique_ptr<xbase::Table> create(std::string_view name) {
    const fs::path dbf = dir_ / (std::string(name) + ".dbf");
    xbase::Table::create(dbf, data::table_spec(name).structure);
    return std::move(xbase::Table::open(dbf, xbase::Access::kExclusive).table);
  }
  fs::path dir_;
};

const Year& year() {
  static const Year y;
  return y;
}

struct InvoiceSession {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  InvoiceSession() {
    s.data.dirs.year = year().dir();
    for (const char* name : {"cikk", "szamla", "tetel"}) {
      auto opened = xbase::Table::open(year().dir() / (std::string(name) + ".dbf"),
                                       xbase::Access::kExclusive);
      data::open_indexes(*opened.table, data::table_spec(name));
      const int area = data::table_spec(name).work_area;
      s.data.areas.use(area, std::move(opened.table), name);
      s.data.areas.select(area);
      data::PUBI(s.data);
    }
    s.buffer().set(data::konst::ISZ, std::string("A00001"));
    s.buffer().set(data::konst::USZ, std::string("A99999"));
    s.set_context("szamla");
  }
};

void BM_ProposeNumber(benchmark::State& state) {
  InvoiceSession r;
  invoice::Entry e(r.s, nullptr);
  r.s.buffer().set(data::szamla::TIPUS, std::string("V "));
  for (auto _ : state) invoice::KOVET(e);
  benchmark::DoNotOptimize(e.AXSZ);
}
BENCHMARK(BM_ProposeNumber)->Unit(benchmark::kMicrosecond);

void BM_OpenInvoice(benchmark::State& state) {
  InvoiceSession r;
  invoice::Entry e(r.s, nullptr);
  e.UJSZAMLA = false;
  for (auto _ : state) {
    r.s.buffer().set(data::szamla::SZAMSZAM, number_of(kInvoices / 2));
    r.s.buffer().set(data::szamla::TIPUS, std::string("V "));
    invoice::preload_lines(e);
  }
  benchmark::DoNotOptimize(r.s.data.lines.MENNY[kLinesEach]);
}
BENCHMARK(BM_OpenInvoice)->Unit(benchmark::kMicrosecond);

invoice::InvoiceRecord new_invoice(std::string type = "V ") {
  invoice::InvoiceRecord r;
  r.number = "A00001";  // taken: the store gives the next free one
  r.type = std::move(type);
  r.header = {{"VSZKOD", text("1001")}};
  for (int l = 0; l < kLinesEach; ++l) r.lines.push_back({{"CIKKSZAM", text("10")}});
  return r;
}

void BM_StoreInvoice(benchmark::State& state) {
  InvoiceSession r;
  const invoice::InvoiceRecord record = new_invoice();
  for (auto _ : state) invoice::store_invoice(r.s.data, record, {"A00001", "A99999"});
}
BENCHMARK(BM_StoreInvoice)->Unit(benchmark::kMillisecond);

void BM_StoreStorno(benchmark::State& state) {
  InvoiceSession r;
  invoice::InvoiceRecord record = new_invoice("VU");
  int original = 1;
  for (auto _ : state) {
    record.storno_of = number_of(original++);
    invoice::store_invoice(r.s.data, record, {"A00001", "A99999"});
  }
}
BENCHMARK(BM_StoreStorno)->Unit(benchmark::kMillisecond);

}  // namespace
