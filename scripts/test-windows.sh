#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the cross-built tests of core,
# xbase, data, term, ui, online, report, session, the business modules and
# the set-up's year archives, then the Windows console, the Windows program
# (in a terminal, tmux), the Windows dbtool beside this machine's engine,
# kpw, the simulator and the Windows set-up, driven by the Linux build's
# tests (build/, as scripts/test.sh leaves it); last the package for the
# distillery.
# Each stage says how long it took.
#
#   ./scripts/test-windows.sh      # builds first (scripts/build-windows.sh)
#
# Wine runs in a throwaway prefix, quietly; its loader is taken from Wine's
# library folder, where Debian's wine64 package puts it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh

bin=$PWD/build-windows/bin
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
prefix=$(mktemp -d)
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DUREZEZI_SHARED=${DUREZEZI_SHARED:-$PWD/../shared} DUREZEZI_BIN=$bin

start=$SECONDS
"$wine" wineboot --init >/dev/null 2>&1
echo "== wine prefix: $((SECONDS - start)) s"

failed=()
for test in test_core test_xbase test_data test_term test_ui test_online test_report test_session test_master \
  test_register test_invoice test_excise test_setup; do
  if [ ! -f "$bin/$test.exe" ]; then
    echo "== $test: not built for Windows (its tests all need a part the Windows build lacks)"
    continue
  fi
  start=$SECONDS
  if "$wine" "$bin/$test.exe" --gtest_brief=1; then
    echo "== $test: passed in $((SECONDS - start)) s"
  else
    echo "== $test: FAILED"
    failed+=("$test")
  fi
done

# The Windows programs beside this machine's: the Linux build's tests drive
# the Windows console and the program under Wine in tmux, on installations
# this machine's set-up makes, the Windows dbtool on tables that a Linux
# program holds, and the Windows set-up's installations, saved years and
# secrets typed at its console.
if [ -d build ]; then
  cmake --build build --target test_term test_tools test_app test_online test_setup
  for test in test_term test_tools test_app test_online test_setup; do
    start=$SECONDS
    if DUREZEZI_BIN=$PWD/build/bin DUREZEZI_WINDOWS_BIN=$bin "build/bin/$test" --gtest_filter='Wine*' --gtest_brief=1; then
      echo "== $test under Wine: passed in $((SECONDS - start)) s"
    else
      failed+=("$test under Wine")
    fi
  done
else
  echo "No Linux build in build/: the console scenarios under Wine are left out."
fi

./scripts/check-windows-package.sh || failed+=("the package")

if ((${#failed[@]})); then
  echo "Failed under Wine: ${failed[*]}"
  exit 1
fi
echo "Every Windows test passed under Wine."
