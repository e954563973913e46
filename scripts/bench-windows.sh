#!/usr/bin/env bash
# The table engine's benchmarks (index build, seeks, scans, appends) on this
# machine and, in the same run, built for Windows under Wine; then each
# figure beside its Linux baseline, with the ratio.
#
#   ./scripts/bench-windows.sh [filter]   # a --benchmark_filter regex
#
# Builds both first: the Linux benchmarks in build/ (configured as
# scripts/test.sh leaves it), the Windows ones with
# ./scripts/build-windows.sh --bench. Both are built at -O2.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-.}
benches=(index_bench table_bench)

./scripts/build-windows.sh --bench
cmake --build build --target "${benches[@]}"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
prefix=$(mktemp -d)
figures=$(mktemp -d)
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix" "$figures"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" wineboot --init >/dev/null 2>&1

for bench in "${benches[@]}"; do
  echo "== $bench on Linux"
  "build/bin/$bench" --benchmark_filter="$filter" --benchmark_format=json \
    >"$figures/$bench.linux.json"
  echo "== $bench under Wine"
  "$wine" "build-windows/bin/$bench.exe" --benchmark_filter="$filter" --benchmark_format=json \
    >"$figures/$bench.wine.json"
done

# Wall-clock time per iteration; the ratio is Wine's over Linux's.
python3 - "$figures" "${benches[@]}" <<'PY'
import json, sys
folder, benches = sys.argv[1], sys.argv[2:]
runs = {}
for bench in benches:
    for side in ("linux", "wine"):
        with open(f"{folder}/{bench}.{side}.json", encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                runs.setdefault(b["name"], {})[side] = b
width = max(len(name) for name in runs)
print(f"{'benchmark':{width}} {'Linux':>13} {'Wine':>13} {'ratio':>7}")
for name, sides in runs.items():
    if len(sides) < 2:
        continue
    linux, wine = sides["linux"], sides["wine"]
    unit = linux["time_unit"]
    print(f"{name:{width}} {linux['real_time']:>10.2f} {unit:2} {wine['real_time']:>10.2f} {unit:2}"
          f" {wine['real_time'] / linux['real_time']:>7.2f}")
PY
