// Processing one key in a form of 60 fields on the in-memory terminal: each
// read types five characters into every field and leaves it with Enter, so
// the cost per key holds the field editor, the mask, the check on leaving and
// the screen refresh before the next key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/decimal.h"
#include "term/console.h"
#include "term/memory_backend.h"
#include "ui/form.h"
#include "ui/kit.h"

namespace {

using namespace dz;
namespace key = term::key;

constexpr int kFields = 60;
constexpr int kKeysPerField = 6;  // five characters and Enter

void BM_FormKey(benchmark::State& state) {
  term::MemoryBackend backend(30, 96);
  term::Console console(backend, 30, 96);
  ui::Kit kit(console);
  kit.state().set_large_screen(true);
  kit.bind_session_keys();

  // Half text fields, half numbers with a decimal-comma picture.
  std::vector<std::string> texts(kFields / 2, std::string(10, ' '));
  std::vector<Decimal> numbers(kFields / 2);
  long checks = 0;

  for (auto _ : state) {
    ui::Form form(kit, "BENCH");
    for (int i = 0; i < kFields; ++i) {
      const int row = 1 + i % 30, col = i < 30 ? 2 : 48;
      if (i % 2 == 0)
        form.add(row, col, ui::bind_text(texts[i / 2]), "@!", [&] { return ++checks > 0; });
      else
        form.add(row, col, ui::bind_number(numbers[i / 2], {9, 2}), "@E 99999.99",
                 [&] { return ++checks > 0; });
    }
    for (int i = 0; i < kFields; ++i) {
      for (char c : std::string_view(i % 2 == 0 ? "abcde" : "123,4")) backend.type(key::of(c));
      backend.type(key::kEnter);
    }
    form.read();
  }
  benchmark::DoNotOptimize(checks);
  const double keys = kFields * kKeysPerField;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(keys));
  state.counters["time_per_key"] = benchmark::Counter(
      keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
