// The master data over 100,000 customers: a search by a name prefix that
// has to pass every record in code order (the worst case: nothing matches,
// or the match is the last one), and opening a customer's form with its
// display pass, which runs every field's check once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/cp852.h"
#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "master/record_form.h"
#include "master/search_condition.h"
#include "session/session.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "ui/form.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kCustomers = 100000;

// A year directory with the customers and their two indexes, made once.
class Customers {
 public:
  Customers() {
    dir_ =
        fs::temp_directory_path() / ("dz_master_bench_" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    const fs::path dbf = dir_ / "vevo.dbf";
    xbase::Table::create(dbf, data::structure_of<data::vevo>());
    auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
    xbase::Table& t = *opened.table;
    const char* names[] = {"Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss"};
    for (int i = 0; i < kCustomers; ++i) {
      t.append_blank();
      t.put("VSZKOD", xbase::Value(std::to_string(100000 + i)));
      t.put("VSZNEV", xbase::Value(std::string(names[i % 7]) + " " + std::to_string(i)));
      t.put("ADOSZAM", xbase::Value(std::string("8123456786")));
    }
    t.commit();
    data::register_key_functions();
    data::open_indexes(t, data::table_spec("vevo"), true);
  }
  ~Customers() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const Customers& customers() {
  static const Customers c;
  return c;
}

// A session on the customers alone, as the master-data menu leaves it.
struct CustomerSession {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  CustomerSession() {
    auto opened = xbase::Table::open(customers().dir() / "vevo.dbf", xbase::Access::kExclusive);
    data::open_indexes(*opened.table, data::table_spec("vevo"));
    s.data.areas.use(data::vevo::kArea, std::move(opened.table), "vevo");
    data::PUBI(s.data);
    s.identity.MUEV = "2024";
    s.set_context("vevo");
  }
  xbase::Table& table() { return data::current_table(s.data); }
};

void BM_SearchByNamePrefix(benchmark::State& state) {
  CustomerSession c;
  data::INI(c.s.data);
  c.s.buffer().set("XVSZNEV", xbase::Value(std::string("nagy 99995")));
  const master::SearchCondition condition(c.table().structure(), c.s.buffer());
  for (auto _ : state) {
    c.table().go_top();
    benchmark::DoNotOptimize(master::find_forward(c.table(), condition));
  }
  state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_SearchByNamePrefix)->Unit(benchmark::kMillisecond);

// The baseline of the search: walking the code order alone.
void BM_WalkCodeOrder(benchmark::State& state) {
  CustomerSession c;
  for (auto _ : state) {
    long n = 0;
    for (c.table().go_top(); !c.table().eof(); c.table().skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kCustomers);
}
BENCHMARK(BM_WalkCodeOrder)->Unit(benchmark::kMillisecond);

void BM_OpenCustomerForm(benchmark::State& state) {
  CustomerSession c;
  c.table().seek("150000");
  data::BEOLV(c.s.data);
  for (auto _ : state) {
    master::KEP(c.s);
    ui::Form form(c.s.kit, "KERESES");
    master::GETP(c.s, form);
    ui::display_pass(form);
  }
}
BENCHMARK(BM_OpenCustomerForm)->Unit(benchmark::kMicrosecond);

}  // namespace
