#!/usr/bin/env bash
# Builds the program, sets up a demo installation in ./demo (the first time
# only) and starts the program there, the way the launcher does: in the
# company's year directory, with company 001, workstation 01 and the year.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the demo runs; ./scripts/test.sh builds everything.
cmake --build build --target durezezi durezezi-setup kpw dbtool navsim

year=$(date +%Y)
# The demo reports its invoices in test mode to the service's simulator on
# this port of this machine.
port=${DUREZEZI_SIMULATOR_PORT:-18765}
# The set-up installs the schemas the build put beside it.
if [ ! -e demo ]; then
  build/bin/durezezi-setup demo --year "$year" --simulator "$port"
fi

# The demo company's directory, and its year: this year's when there is one,
# else the latest (a demo set up last year goes on in that year).
company_dir=$(find demo/DIVAVO -mindepth 1 -maxdepth 1 -type d | sort | head -n 1)
if [ -z "$company_dir" ]; then
  echo "demo.sh: demo/ holds no company; remove it and run again" >&2
  exit 1
fi
if [ ! -d "$company_dir/$year" ]; then
  year=$(find "$company_dir" -mindepth 1 -maxdepth 1 -type d -name '[0-9][0-9][0-9][0-9]' \
    -printf '%f\n' | sort | tail -n 1)
fi
year_dir=$company_dir/$year

# The simulator answers while the program runs; its log stays in demo/.
build/bin/navsim --schemas demo/OSA --port "$port" >demo/navsim.log 2>&1 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true' EXIT

export DUREZEZI_ROOT=$checkout/demo
cd "$year_dir"
"$checkout/build/bin/durezezi" 00101 "$year"
