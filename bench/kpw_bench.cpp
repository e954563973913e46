// The PDF of a register list of 370,000 lines (a page every 64 lines): the
// print tool turning the list file into a PDF, beside the baseline of the
// same run, writing that list file line by line. The PDF's pages per second
// are reported as the counter pages_per_s, with and without the tool
// telling each sheet done.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/process.h"
#include "report/list_file.h"
#include "report/page_progress.h"

namespace {

using namespace dz;
namespace fs = std::filesystem;

constexpr int kLines = 370000;
constexpr int kPageLines = 64;

// The files of the run, gone with it.
struct WorkDir {
  fs::path path = fs::temp_directory_path() / "kpw_bench";
  WorkDir() { fs::create_directories(path); }
  ~WorkDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& work_dir() {
  static const WorkDir dir;
  return dir.path;
}

void write_list(const fs::path& dir) {
  ListFile out;
  out.open(dir, "fozlis");
  char line[96];
  for (int i = 1; i <= kLines; ++i) {
    std::snprintf(line, sizeof line,
                  "%06d  Kovacs Berfozeto Janos     Szerencs  Petofi utca 12.   %10d.00 Ft", i,
                  i * 37);
    const int row = (i - 1) % kPageLines;
    if (row == 0 && i > 1) out.eject();
    out.say(row, 0, line);
  }
  out.eject();
  out.close();
}

void BM_WriteListFile(benchmark::State& state) {
  for (auto _ : state) write_list(work_dir());
}

// state.range(0): 1 when the tool tells each sheet done and the lines are
// read as they come, as the program has it, 0 without.
void BM_PdfOfListFile(benchmark::State& state) {
  const fs::path& dir = work_dir();
  write_list(dir);
  // The print tool reads the list under its base name, as the program
  // hands it over.
  fs::copy_file(dir / "fozlis.prn", dir / "fozlis", fs::copy_options::overwrite_existing);
  ProcessOptions run;
  run.program = own_program_directory() / "kpw";
  run.args = {"/F\"Courier New\"", "/PDF", "/FILE", "fozlis"};
  run.working_dir = dir;
  run.capture_output = true;
  long sheets_told = 0;
  if (state.range(0) != 0) {
    run.env.emplace_back(report::kPageProgressVariable, "1");
    run.take_line = [&sheets_told](std::string_view line) {
      const bool sheet = report::parse_page_progress(line).has_value();
      sheets_told += sheet;
      return sheet;
    };
  }
  for (auto _ : state) {
    const ProcessResult result = run_process(run);
    if (result.status != ProcessResult::Status::kExited || result.code != 0)
      state.SkipWithError("the print tool failed");
  }
  if (state.range(0) != 0 && sheets_told == 0) state.SkipWithError("no sheet was told");
  state.counters["pages_per_s"] = benchmark::Counter(
      static_cast<double>(kLines / kPageLines + 1) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// Wall-clock time: the print tool's work is done in its own process.
BENCHMARK(BM_WriteListFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PdfOfListFile)
    ->ArgName("sheets_told")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
