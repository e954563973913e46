#!/usr/bin/env bash
# Runs every *_fuzzer in BIN_DIR for SECONDS each.
#   scripts/run-fuzzers.sh BIN_DIR SECONDS
# A fuzzer named NAME_fuzzer starts from the shared fixture files NAME*.*
# and *.NAME (their first 64 KiB), when the fixtures are at hand
# ($DUREZEZI_SHARED, or ../shared beside the checkout).
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 BIN_DIR SECONDS" >&2
  exit 2
fi
bin_dir=$1
seconds=$2
here=$(cd "$(dirname "$0")/.." && pwd)
fixtures=${DUREZEZI_SHARED:-$here/../shared}/fixtures

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
found=0
for fuzzer in "$bin_dir"/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  found=1
  name=$(basename "$fuzzer" _fuzzer)
  corpus=$work/$name/corpus
  seeds=$work/$name/seeds
  mkdir -p "$corpus" "$seeds"
  if [ -d "$fixtures" ]; then
    while IFS= read -r -d '' seed; do
      head -c 65536 "$seed" >"$seeds/$(basename "$seed")"
    done < <(find "$fixtures" -type f \( -iname "*.$name" -o -iname "$name*" \) -print0)
  fi
  echo "== $name: $seconds s, $(find "$seeds" -type f | wc -l) seed files"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name/" -print_final_stats=1 "$corpus" "$seeds" \
      >"$work/$name/log" 2>&1; then
    echo "!! $name failed; its log and the input that broke it:" >&2
    tail -n 60 "$work/$name/log" >&2
    for crash in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-*; do
      [ -e "$crash" ] || continue
      mkdir -p fuzz-failures
      cp "$crash" fuzz-failures/
      echo "   saved as fuzz-failures/$(basename "$crash")" >&2
    done
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/$name/log" | sed 's/^/   /'
  fi
done
((found)) || echo "no fuzzers in $bin_dir"
exit $failed
