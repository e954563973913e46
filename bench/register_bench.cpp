// The register with 100,000 jobs: opening its browse on the newest job, and
// proposing the next receipt and certificate numbers. Neither may read the
// register through: both go by its indexes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/record_ops.h"
#include "data/tables.h"
#include "register/document_numbers.h"
#include "register/register_browse.h"
#include "session/session.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kJobs = 100000;

std::string numbered(std::string_view prefix, int n, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, n);
  return std::string(prefix) + buf;
}

class Register {
 public:
  Register() {
    dir_ =
        fs::temp_directory_path() / ("dz_register_bench_" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    const fs::path dbf = dir_ / "divavo.dbf";
    xbase::Table::create(dbf, data::structure_of<data::divavo>());
    auto opened = xbase::Table::open(dbf, xbase::Access::kExclusive);
    xbase::Table& t = *opened.table;
    for (int i = 1; i <= kJobs; ++i) {
      t.append_blank();
      t.put("AVBIZSZAM", xbase::Value(numbered("BF", i, 6)));
      if (i % 10 != 0) t.put("SZARMIG", xbase::Value(numbered("SZ", i, 6)));
      t.put("VSZKOD", xbase::Value(std::to_string(1000 + i % 5000)));
      t.put("CEFREP1", xbase::Value(std::string("SZILVA")));
    }
    t.commit();
    data::register_key_functions();
    data::open_indexes(t, data::table_spec("divavo"), true);
  }
  ~Register() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const Register& jobs() {
  static const Register r;
  return r;
}

struct RegisterSession {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  RegisterSession() {
    auto opened = xbase::Table::open(jobs().dir() / "divavo.dbf", xbase::Access::kExclusive);
    data::open_indexes(*opened.table, data::table_spec("divavo"));
    s.data.areas.use(data::divavo::kArea, std::move(opened.table), "divavo");
    data::PUBI(s.data);
    s.buffer().set(data::konst::IAVB, std::string("BF000001"));
    s.buffer().set(data::konst::UAVB, std::string("BF999999"));
    s.buffer().set(data::konst::ISZI, std::string("SZ000001"));
    s.buffer().set(data::konst::USZI, std::string("SZ999999"));
    reg::BIZSZERK(s);
    s.set_context("divavo");
  }
};

void BM_ProposeNumbers(benchmark::State& state) {
  RegisterSession r;
  r.s.menu.UJBIZ = true;
  for (auto _ : state) {
    reg::KOVET(r.s, reg::Series::kReceipt);
    reg::KOVET(r.s, reg::Series::kCertificate);
  }
  benchmark::DoNotOptimize(r.s.buffer().text("XSZARMIG"));
}
BENCHMARK(BM_ProposeNumbers)->Unit(benchmark::kMicrosecond);

void BM_OpenRegisterBrowse(benchmark::State& state) {
  RegisterSession r;
  for (auto _ : state) {
    r.backend.type(term::key::kEsc);
    reg::FOZNBE(r.s);
  }
}
BENCHMARK(BM_OpenRegisterBrowse)->Unit(benchmark::kMicrosecond);

// The baseline: what one pass over the register in receipt order costs,
// the price of any proposal that read the jobs.
void BM_WalkRegister(benchmark::State& state) {
  RegisterSession r;
  xbase::Table& t = data::table_in_area(r.s.data, data::divavo::kArea);
  for (auto _ : state) {
    long n = 0;
    for (t.go_top(); !t.eof(); t.skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_WalkRegister)->Unit(benchmark::kMillisecond);

}  // namespace
