#!/usr/bin/env bash
# Checks the package scripts/build-windows.sh leaves in
# dist/durezezi-windows-x86_64.zip against build-windows/bin: the programs
# built there (the same bytes) and no other program, every schema the
# set-up installs, the fonts kpw.exe looks for, and a README that Notepad
# shows right (UTF-8 with a byte order mark, CRLF line ends only).
set -euo pipefail
cd "$(dirname "$0")/.."

zip=dist/durezezi-windows-x86_64.zip
bin=build-windows/bin
faults=()
listing=$(unzip -Z1 "$zip")
has() { grep -qxF "durezezi/$1" <<<"$listing"; }

for program in durezezi durezezi-setup dbtool; do
  [ -f "$bin/$program.exe" ] || faults+=("the build made no $program.exe")
done
for program in durezezi durezezi-setup dbtool kpw navsim; do
  [ -f "$bin/$program.exe" ] || continue
  if ! has "$program.exe"; then
    faults+=("$program.exe is missing")
  elif ! unzip -p "$zip" "durezezi/$program.exe" | cmp -s - "$bin/$program.exe"; then
    faults+=("$program.exe is not the one built")
  fi
done
while read -r entry; do
  case $entry in
    durezezi/durezezi.exe | durezezi/durezezi-setup.exe | durezezi/dbtool.exe | durezezi/kpw.exe | \
      durezezi/navsim.exe) ;;
    *.exe | *.dll) faults+=("$entry does not belong in the package") ;;
  esac
done <<<"$listing"

schemas=0
while read -r schema; do
  schemas=$((schemas + 1))
  has "schemas/${schema#"$bin/schemas/"}" || faults+=("schema ${schema#"$bin/"} is missing")
done < <(find "$bin/schemas" -name '*.xsd')
((schemas)) || faults+=("the build put no schemas in $bin/schemas")

for style in Regular Bold Italic BoldItalic; do
  has "fonts/LiberationMono-$style.ttf" || faults+=("fonts/LiberationMono-$style.ttf is missing")
done

readme=$(mktemp)
trap 'rm -f "$readme"' EXIT
unzip -p "$zip" durezezi/README.txt >"$readme" || faults+=("README.txt is missing")
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  faults+=("README.txt does not start with the UTF-8 byte order mark")
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null 2>&1 || faults+=("README.txt is not UTF-8")
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] ||
  faults+=("README.txt has line ends without CR")
grep -q "Indítás helye" "$readme" || faults+=("README.txt does not say where the shortcut starts")

if ((${#faults[@]})); then
  printf 'The Windows package is wrong: %s\n' "${faults[@]}"
  exit 1
fi
echo "The Windows package holds what it should."
