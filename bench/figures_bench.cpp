// A job's figures on a register of 100,000 jobs and 20,000 customers: the
// household's history runs on every job the job form opens, so it must
// stay well below what the user notices. The baseline is the scan of the
// whole register that the history avoids by going through the indexes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/decimal.h"
#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "register/household.h"
#include "register/job_figures.h"
#include "session/session.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kCustomers = 20000;
constexpr int kJobs = 100000;

std::string customer_code(int i) {
  return std::to_string(100000 + i);
}

// Every twentieth customer belongs to one of a hundred households.
std::string household_of(int i) {
  if (i % 20 != 0) return "";
  const int h = (i / 20) % 100;
  return std::string(1, static_cast<char>('0' + h / 10)) + static_cast<char>('0' + h % 10);
}

xbase::Value number(const char* text) {
  return xbase::Value(Decimal::parse(text).value());
}

std::unique_ptr<xbase::Table> create(const fs::path& dir, std::string_view name,
                                     const xbase::Structure& structure) {
  const fs::path dbf = dir / (std::string(name) + ".dbf");
  xbase::Table::create(dbf, structure);
  return std::move(xbase::Table::open(dbf, xbase::Access::kExclusive).table);
}

// A year directory with the customers, the register, the items and the
// constants, made once.
class Year {
 public:
  Year() {
    dir_ =
        fs::temp_directory_path() / ("dz_figures_bench_" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    data::register_key_functions();
    auto customers = create(dir_, "vevo", data::structure_of<data::vevo>());
    for (int i = 0; i < kCustomers; ++i) {
      customers->append_blank();
      customers->put("VSZKOD", xbase::Value(customer_code(i)));
      customers->put("VSZNEV", xbase::Value("Vevo " + std::to_string(i)));
      customers->put("HTART", xbase::Value(household_of(i)));
      customers->put("MHLF1", number("1.5"));
    }
    customers->commit();
    auto jobs = create(dir_, "divavo", data::structure_of<data::divavo>());
    std::mt19937 random(7);
    for (int i = 0; i < kJobs; ++i) {
      jobs->append_blank();
      const std::string n = std::to_string(1000000 + i).substr(1);
      jobs->put("AVBIZSZAM", xbase::Value("BF" + n));
      jobs->put("SZARMIG", xbase::Value("SZ" + n));
      jobs->put("NY", xbase::Value(std::string("I")));
      jobs->put("VSZKOD", xbase::Value(customer_code(static_cast<int>(random() % kCustomers))));
      jobs->put("KDVHLF", number("0.1"));
      jobs->put("NRMHLF", number("0.1"));
    }
    jobs->commit();
    auto items = create(dir_, "cikk", data::structure_of<data::cikk>());
    items->append_blank();
    items->put("CIKKSZAM", xbase::Value(std::string("01")));
    items->put("AFAKULCS", xbase::Value(std::string("27")));
    items->commit();
    create(dir_, "konst", data::structure_of<data::konst>());
    customers.reset();
    jobs.reset();
    items.reset();
    for (const char* name : {"vevo", "divavo", "cikk", "konst"}) {
      auto t = xbase::Table::open(dir_ / (std::string(name) + ".dbf"), xbase::Access::kExclusive);
      data::open_indexes(*t.table, data::table_spec(name), true);
    }
  }
  ~Year() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const Year& year() {
  static const Year y;
  return y;
}

// A session on the year's tables with the job of a household member in the
// record buffer, as the job form holds it.
struct JobSession {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  JobSession() {
    for (const char* name : {"vevo", "cikk", "konst", "divavo"}) {
      const data::TableSpec& def = data::table_spec(name);
      auto opened = xbase::Table::open(year().dir() / (std::string(name) + ".dbf"),
                                       xbase::Access::kExclusive);
      data::open_indexes(*opened.table, def);
      s.data.areas.use(def.work_area, std::move(opened.table), name);
      data::PUBI(s.data);
    }
    data::RecordBuffer& b = s.buffer();
    b.set(data::konst::USZI, std::string("SZ099999"));
    b.set(data::konst::KSZADO, Decimal::parse("1666.93").value());
    b.set(data::konst::NSZADO, Decimal::parse("3333.85").value());
    b.set(data::konst::BRUDIJ, Decimal(1500));
    b.set(data::divavo::VSZKOD, customer_code(4020));  // household "01", ten members
    b.set(data::divavo::KI_L1, Decimal(20));
    b.set(data::divavo::KI_HLF1, Decimal(1));
    s.year.XME = "l  ";
  }
};

void BM_HouseholdHistory(benchmark::State& state) {
  JobSession j;
  for (auto _ : state)
    benchmark::DoNotOptimize(reg::household_history(j.s.data, customer_code(4020), "SZ099999"));
}
BENCHMARK(BM_HouseholdHistory)->Unit(benchmark::kMillisecond);

// The whole of SZIGO: the history, the money, the fee item's price and the
// tax panel.
void BM_SZIGO(benchmark::State& state) {
  JobSession j;
  for (auto _ : state) reg::SZIGO(j.s);
}
BENCHMARK(BM_SZIGO)->Unit(benchmark::kMillisecond);

// The baseline: one pass over every job of the register in natural order.
void BM_ScanWholeRegister(benchmark::State& state) {
  JobSession j;
  xbase::Table& jobs = data::table_in_area(j.s.data, data::divavo::kArea);
  const int customer = jobs.field_index("VSZKOD");
  for (auto _ : state) {
    long n = 0;
    for (std::uint32_t r = 1; r <= jobs.record_count(); ++r) {
      jobs.go_to(r);
      n += jobs.raw(customer)[0];
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_ScanWholeRegister)->Unit(benchmark::kMillisecond);

}  // namespace
