// The pager on a list of 370,000 lines (about 30 MB, a page every 64
// lines): opening the file and showing its first and last screenful, beside
// two baselines of the same run, reading the file whole, and the lines of
// the file all made at once in memory. Each reports its time and, as the
// counter peak_MB, the most memory held at once (the allocator of the
// benchmarks counts it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "counting_allocator.h"
#include "report/pager_text.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kLines = 370000;
constexpr int kScreenRows = 23;

// Made once for the run, removed at its end.
struct ListFile {
  fs::path path = fs::temp_directory_path() / "pager_bench.prn";
  ListFile() {
    std::ofstream out(path, std::ios::binary);
    char line[96];
    for (int i = 1; i <= kLines; ++i) {
      std::snprintf(line, sizeof line,
                    "%06d  Kovacs Berfozeto Janos     Szerencs  Petofi utca 12.   %10d.00 Ft\r\n",
                    i, i * 37);
      out << line;
      if (i % 64 == 0) out << '\x0C';
    }
  }
  ~ListFile() { fs::remove(path); }
};

const fs::path& list_file() {
  static const ListFile file;
  return file.path;
}

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ReadListFile(benchmark::State& state) {
  const fs::path& file = list_file();
  for (auto _ : state) {
    bench::reset_peak();
    benchmark::DoNotOptimize(read_whole(file));
  }
  state.counters["peak_MB"] = bench::peak_mb();
}

void BM_PagerOpensListFile(benchmark::State& state) {
  const fs::path& file = list_file();
  for (auto _ : state) {
    bench::reset_peak();
    const auto text = report::text_of_file(file);
    for (std::size_t i = 0; i < kScreenRows; ++i) benchmark::DoNotOptimize(text->line(i));
    for (std::size_t i = text->size() - kScreenRows; i < text->size(); ++i)
      benchmark::DoNotOptimize(text->line(i));
  }
  state.counters["peak_MB"] = bench::peak_mb();
}

void BM_PagerLinesAllInMemory(benchmark::State& state) {
  const fs::path& file = list_file();
  for (auto _ : state) {
    bench::reset_peak();
    benchmark::DoNotOptimize(report::pager_lines(read_whole(file)));
  }
  state.counters["peak_MB"] = bench::peak_mb();
}

BENCHMARK(BM_ReadListFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagerOpensListFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagerLinesAllInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
