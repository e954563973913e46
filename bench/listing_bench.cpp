// The register listings over a register of 100,000 printed jobs of two runs
// each, among 5,000 customers: the detailed list and the summary of the
// whole year written to fozlis.prn. The baseline is one pass that reads
// every job as the lists read it and writes nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/hungord.h"
#include "data/indexes.h"
#include "data/tables.h"
#include "register/fozlista.h"
#include "register/job_record.h"
#include "session/session.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "xbase/table.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kJobs = 100000;
constexpr int kCustomers = 5000;

std::string numbered(std::string_view prefix, int n, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", digits, n);
  return std::string(prefix) + buf;
}

xbase::Value text(std::string t) {
  return xbase::Value(std::move(t));
}
xbase::Value number(std::string_view n) {
  return xbase::Value(*Decimal::parse(n));
}
xbase::Value day(int year, int month, int d) {
  return xbase::Value(*Date::from_ymd(year, month, d));
}

std::unique_ptr<xbase::Table> create(const fs::path& dbf, const xbase::Structure& structure) {
  xbase::Table::create(dbf, structure);
  return std::move(xbase::Table::open(dbf, xbase::Access::kExclusive).table);
}

void add_run(xbase::Table& t, int line, std::string kind, int n) {
  const std::string l = std::to_string(line);
  t.put("CEFREP" + l, text(std::move(kind)));
  t.put("CEFL" + l, number("150"));
  t.put("FKEZD" + l, day(2024, 1 + n % 12, 1 + n % 28));
  t.put("FKORA" + l, text("0800"));
  t.put("FVEGD" + l, day(2024, 1 + n % 12, 1 + n % 28));
  t.put("FVORA" + l, text("1400"));
  t.put("MERO" + l, text("M1"));
  t.put("MKEZD" + l, number("1000"));
  t.put("MZARO" + l, number("1040"));
  t.put("FHLF" + l, number("18.5"));
  t.put("KI_L" + l, number("36"));
  t.put("V_SZ" + l, number("50"));
  t.put("KI_HLF" + l, number("18"));
}

class Year {
 public:
  Year() {
    dir_ =
        fs::temp_directory_path() / ("dz_listing_bench_" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    data::register_key_functions();
    make_register();
    make_customers();
    make_kinds();
  }
  ~Year() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  void make_register() {
    auto t = create(dir_ / "divavo.dbf", data::structure_of<data::divavo>());
    for (int i = 1; i <= kJobs; ++i) {
      t->append_blank();
      t->put("AVBIZSZAM", text(numbered("BF", i, 6)));
      t->put("AVDATUM", day(2024, 1 + i % 12, 1 + i % 28));
      t->put("SZARMIG", text(numbered("SZ", i, 6)));
      t->put("SZARMDAT", day(2024, 1 + i % 12, 1 + i % 28));
      t->put("NY", text("I"));
      t->put("SZAMSZAM", text(numbered("A", i, 5)));
      t->put("VSZKOD", text(std::to_string(1000 + i % kCustomers)));
      add_run(*t, 1, "SZILVA", i);
      add_run(*t, 2, "ALMA", i);
      t->put("KDVHLF", number("36"));
      t->put("SZESZADO", number("60013"));
      t->put("BFOZDIJ", number("108000"));
    }
    t->commit();
    data::open_indexes(*t, data::table_spec("divavo"), true);
  }
  void make_customers() {
    auto t = create(dir_ / "vevo.dbf", data::structure_of<data::vevo>());
    for (int i = 0; i < kCustomers; ++i) {
      t->append_blank();
      t->put("VSZKOD", text(std::to_string(1000 + i)));
      t->put("VSZNEV", text("Vevo " + std::to_string(i)));
      t->put("HELYSEG", text("Gonc"));
      t->put("HTART", text("01"));
    }
    t->commit();
    data::open_indexes(*t, data::table_spec("vevo"), true);
  }
  void make_kinds() {
    auto t = create(dir_ / "cefre.dbf", data::structure_of<data::cefre>());
    for (const char* kind : {"SZILVA", "ALMA"}) {
      t->append_blank();
      t->put("CEFREP", text(kind));
    }
    t->commit();
    data::open_indexes(*t, data::table_spec("cefre"), true);
  }

  fs::path dir_;
};

const Year& year() {
  static const Year y;
  return y;
}

struct ListingSession {
  term::MemoryBackend backend{25, 80};
  term::Console console{backend, 25, 80};
  session::Session s{console};

  ListingSession() {
    const fs::path& dir = year().dir();
    for (const auto& [name, area] :
         {std::pair{"divavo", data::divavo::kArea}, std::pair{"vevo", data::vevo::kArea},
          std::pair{"cefre", data::cefre::kArea}}) {
      auto opened =
          xbase::Table::open(dir / (std::string(name) + ".dbf"), xbase::Access::kExclusive);
      data::open_indexes(*opened.table, data::table_spec(name));
      s.data.areas.use(area, std::move(opened.table), name);
    }
    s.paths.year = dir;
    s.company.CEGN = "Bench Kft.";
    s.KDATE() = *Date::from_ymd(2024, 12, 31);
  }
};

reg::ListSelection whole_year() {
  reg::ListSelection selection;
  selection.first = *Date::from_ymd(2024, 1, 1);
  selection.last = *Date::from_ymd(2024, 12, 31);
  return selection;
}

void BM_ReadEveryJob(benchmark::State& state) {
  ListingSession l;
  xbase::Table& t = data::table_in_area(l.s.data, data::divavo::kArea);
  for (auto _ : state) {
    long n = 0;
    reg::for_each_job(t, [&](const reg::Job& job) { n += job.printed; });
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadEveryJob)->Unit(benchmark::kMillisecond);

void BM_DetailedList(benchmark::State& state) {
  ListingSession l;
  for (auto _ : state)
    benchmark::DoNotOptimize(reg::write_fozlis(l.s, whole_year(), session::ListForm::kDetailed));
}
BENCHMARK(BM_DetailedList)->Unit(benchmark::kMillisecond);

void BM_Summary(benchmark::State& state) {
  ListingSession l;
  for (auto _ : state)
    benchmark::DoNotOptimize(reg::write_fozlis(l.s, whole_year(), session::ListForm::kSummary));
}
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);

}  // namespace
