// The start-up of a big year (50,000 customers, 100,000 jobs, 50,000
// invoices with 100,000 lines, 50,000 tax payments) beside one plain read of
// the year's files. A year before online reporting, whose checks at the
// start are measured with the reports. The start-up checks every table for deleted records and
// the register for memo remarks; neither may cost a walk through the
// records when the raw file shows there is nothing to do.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/exit.h"
#include "app/modules.h"
#include "app/startup.h"
#include "core/date.h"
#include "session/paths.h"
#include "session/session.h"
#include "setup/setup.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;
using xbase::Value;

constexpr int kCustomers = 50000;
constexpr int kJobs = 100000;
constexpr int kInvoices = 50000;
constexpr int kLinesPerInvoice = 2;
constexpr int kTaxPayments = 50000;

std::string numbered(std::string_view prefix, int n, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, n);
  return std::string(prefix) + buf;
}

// Appends `count` records to a table of the year, each filled by `fill`.
template <typename Fill>
void append(const fs::path& dbf, int count, Fill fill) {
  auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
  if (!opened.table) throw std::runtime_error(opened.message);
  xbase::Table& t = *opened.table;
  for (int i = 1; i <= count; ++i) {
    t.append_blank();
    fill(t, i);
  }
  t.commit();
}

// One session's start-up on an in-memory screen, Enter taking the offered
// date, and its normal exit.
struct Start {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  Start() { app::register_modules(s.registry, app::program_modules()); }
  bool run(const setup::Installation& inst) {
    backend.type(term::key::kEnter);
    app::StartOptions o;
    o.working_dir = inst.year;
    o.today = [] { return *Date::parse("2020.05.10"); };
    o.time_of_day = [] { return std::string("10:11:12"); };
    return app::start_up(s, {inst.where, inst.year_text}, o) == app::StartResult::kReady;
  }
};

class BigYear {
 public:
  BigYear() {
    ::unsetenv(session::kRootVariable);
    dir_ =
        fs::temp_directory_path() / ("dz_startup_bench_" + std::to_string(std::random_device()()));
    setup::Options options;
    options.root = dir_ / "root";
    options.year = 2020;
    inst_ = setup::create_installation(options);
    const fs::path& y = inst_.year;
    append(y / "vevo.dbf", kCustomers, [](xbase::Table& t, int i) {
      t.put("VSZKOD", Value(numbered("V", i, 6)));
      t.put("VSZNEV", Value(numbered("Bérfőzető ", i, 6)));
    });
    append(y / "divavo.dbf", kJobs, [](xbase::Table& t, int i) {
      t.put("AVBIZSZAM", Value(numbered("BF", i, 6)));
      t.put("VSZKOD", Value(numbered("V", 1 + i % kCustomers, 6)));
      t.put("SZARMIG", Value(numbered("SZ", i, 6)));
    });
    append(y / "szamla.dbf", kInvoices, [](xbase::Table& t, int i) {
      t.put("SZAMSZAM", Value(numbered("", i, 6)));
      t.put("TIPUS", Value(std::string("1")));
    });
    append(y / "tetel.dbf", kInvoices * kLinesPerInvoice, [](xbase::Table& t, int i) {
      t.put("SZAMSZAM", Value(numbered("", 1 + (i - 1) / kLinesPerInvoice, 6)));
      t.put("TIPUS", Value(std::string("1")));
    });
    append(y / "adoelsz.dbf", kTaxPayments, [](xbase::Table& t, int i) {
      t.put("ADODATUM", Value(*Date::from_ymd(2020, 1 + i % 12, 1 + i % 28)));
      t.put("MERO", Value(numbered("M", i % 40, 3)));
    });
    // The first start builds every index; the runs measured find them.
    Start first;
    if (!first.run(inst_)) throw std::runtime_error("the year did not start");
    app::exit_program(first.s);
  }
  ~BigYear() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const setup::Installation& installation() const { return inst_; }

 private:
  fs::path dir_;
  setup::Installation inst_;
};

const BigYear& year() {
  static const BigYear y;
  return y;
}

// Every file of the year directory read once, in large blocks: what any
// start-up has to pay at the least.
std::size_t read_year(const fs::path& dir) {
  std::vector<char> block(1 << 16);
  std::size_t bytes = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
      bytes += static_cast<std::size_t>(in.gcount());
  }
  return bytes;
}

using Clock = std::chrono::steady_clock;

void BM_ReadYearFiles(benchmark::State& state) {
  const fs::path& dir = year().installation().year;
  for (auto _ : state) benchmark::DoNotOptimize(read_year(dir));
}
BENCHMARK(BM_ReadYearFiles)->Unit(benchmark::kMillisecond);

// The start-up to the menu; each run also reads the files once, so the
// ratio compares figures of the same moment.
void BM_StartUpBigYear(benchmark::State& state) {
  const setup::Installation& inst = year().installation();
  double start_s = 0, read_s = 0;
  for (auto _ : state) {
    Start start;
    const Clock::time_point t0 = Clock::now();
    const bool ready = start.run(inst);
    const Clock::time_point t1 = Clock::now();
    if (!ready) {
      state.SkipWithError("the year did not start");
      break;
    }
    app::exit_program(start.s);
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(read_year(inst.year));
    const Clock::time_point t3 = Clock::now();
    const double run = std::chrono::duration<double>(t1 - t0).count();
    start_s += run;
    read_s += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(run);
  }
  if (read_s > 0) {
    state.counters["read_ms"] =
        benchmark::Counter(read_s * 1000, benchmark::Counter::kAvgIterations);
    state.counters["x_read"] = start_s / read_s;
  }
}
BENCHMARK(BM_StartUpBigYear)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
