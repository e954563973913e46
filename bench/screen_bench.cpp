// Redrawing a full 30 x 96 screen through the console's diffing layer: every
// cell changes between two refreshes, the worst case of a screen change. The
// in-memory back end measures the console alone; the ncurses one adds the
// terminal library writing to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "term/console.h"
#include "term/memory_backend.h"
#include "term/ncurses_backend.h"

namespace {

using namespace dz::term;

constexpr int kRows = 30, kCols = 96;

// Fills the whole screen so that every cell differs from the previous frame.
void paint(Screen& s, int frame) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      s.put(r, c, static_cast<char>(0x80 + (r + c + frame) % 120),
            make_attr((c + frame) % 16, (r + frame) % 8));
}

void run_full_redraws(benchmark::State& state, Backend& backend) {
  Console console(backend, kRows, kCols);
  console.refresh();
  int frame = 0;
  for (auto _ : state) {
    paint(console.screen(), ++frame);
    console.refresh();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
  state.counters["cells"] = kRows * kCols;
}

void BM_FullRedrawMemory(benchmark::State& state) {
  MemoryBackend backend(kRows, kCols);
  run_full_redraws(state, backend);
}
BENCHMARK(BM_FullRedrawMemory);

void BM_FullRedrawNcurses(benchmark::State& state) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen("/dev/null", "w"), std::fclose);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen("/dev/null", "r"), std::fclose);
  if (!out || !in) {
    state.SkipWithError("/dev/null cannot be opened");
    return;
  }
  // /dev/null has no window size; without these ncurses assumes 24 x 80 and
  // the back end would only show its "terminal too small" message.
  setenv("LINES", "30", 1);
  setenv("COLUMNS", "96", 1);
  NcursesBackend::Options options;
  options.out = out.get();
  options.in = in.get();
  options.term = "xterm-256color";
  NcursesBackend backend(options);
  run_full_redraws(state, backend);
}
BENCHMARK(BM_FullRedrawNcurses);

// A refresh when nothing changed: the cost of the diff alone.
void BM_UnchangedRefresh(benchmark::State& state) {
  MemoryBackend backend(kRows, kCols);
  Console console(backend, kRows, kCols);
  paint(console.screen(), 1);
  console.refresh();
  for (auto _ : state) console.refresh();
}
BENCHMARK(BM_UnchangedRefresh);

}  // namespace

BENCHMARK_MAIN();
