#!/usr/bin/env bash
# What vorkane.exe loads as it starts under Wine. Its import table names none of the
# libraries it loads at their first call (cmake/delay_load.cmake: a call left out of the
# lists there imports its library at start again); a snapshot, and a script run whose
# sheet has a stored place, load none of them, nor the window system; and a script still
# places its windows on the system's screen: the sheet centred there while no place is
# stored, then at its stored place, the About box centred on the screen.
#   $1 the vorkane.exe wrapper, $2 the Wine prefix, $3 the source folder.
set -u
vorkane=$1
prefix=$2
src=$3
wine_sh=$(dirname "$0")/wine.sh
build=$(dirname "$vorkane")
work=$(mktemp -d)
profiles() { find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/Roaming/Vorkane' -exec rm -rf {} + 2> /dev/null; }
trap 'profiles; rm -rf "$work"' EXIT
profiles
fail=0
bad() { echo "FAIL: $*"; fail=1; }

late=$(sed -n 's/^foreach(name \(.*\))$/\1/p' "$src/cmake/delay_load.cmake")
[ -n "$late" ] || { echo "FAIL: no late libraries in cmake/delay_load.cmake"; exit 1; }

# The import table: each library with the names imported from it.
x86_64-w64-mingw32-objdump -p "$build/vorkane.exe" |
  awk '/^\tDLL Name: / { dll = tolower($3); next } /^$/ { dll = "" }
       dll && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll, $3 }' > "$work/imports"
grep -q '^kernel32.dll ' "$work/imports" || bad "no import table read from vorkane.exe"
for name in $late; do
  names=$(awk -v dll="$name.dll" '$1 == dll { printf " %s", $2 }' "$work/imports")
  [ -z "$names" ] || bad "vorkane.exe imports $name.dll at start (list these in cmake/delay_load.cmake):$names"
done

# loaded WHAT: the late libraries (and the window system's driver) the run's trace of
# loaded modules names.
loaded() {
  local what=$1 name
  shift
  for name in $late winex11.drv explorer.exe; do
    grep -qi "Loaded L\".*\\\\$name\(\.dll\)\?\"" "$work/trace" && bad "$what loads $name"
  done
}

VORKANE_WINEDEBUG=+loaddll "$vorkane" snapshot -o "$work/now.ini" > /dev/null 2> "$work/trace" ||
  bad "snapshot failed: $(grep -v trace: "$work/trace")"
loaded "vorkane.exe snapshot"

read -r width height < <(bash "$wine_sh" "$prefix" run "$build/vksleeper.exe" screen 2> /dev/null | tr -d '\r')
[ "${width:-0}" -gt 0 ] && [ "${height:-0}" -gt 0 ] || bad "no screen size from GetSystemMetrics"

# centred W H: where a window of W x H goes, centred on the screen.
centred() {
  local x=$(( (width - $1) / 2 )) y=$(( (height - $2) / 2 ))
  [ $x -lt 0 ] && x=0
  [ $y -lt 0 ] && y=0
  echo "$x,$y"
}
# The first run stores the place the sheet had, the second finds it.
first=$(printf 'sheet\n' | "$vorkane" --script - 2> /dev/null | tr -d '\r' | grep '^sheet ')
read -r _ _ place size _ <<< "$first"
[ "$place" = "$(centred "${size%x*}" "${size#*x}")" ] || bad "the sheet is not centred on the ${width}x$height screen: $first"
printf 'sheet\ntab System\nclick 2\ndump\nclick 1\n' |
  VORKANE_WINEDEBUG=+loaddll "$vorkane" --script - > "$work/out" 2> "$work/trace"
tr -d '\r' < "$work/out" > "$work/second"
grep -qxF "$first" "$work/second" || bad "the sheet is not at its stored place: $(grep '^sheet ' "$work/second")"
about=$(grep '^dialog 100 ' "$work/second")
read -r _ _ _ _ place size <<< "$about"
[ "$place" = "$(centred "${size%x*}" "${size#*x}")" ] || bad "the About box is not centred on the ${width}x$height screen: $about"
printf 'sheet\ntab System\n' | VORKANE_WINEDEBUG=+loaddll "$vorkane" --script - > /dev/null 2> "$work/trace"
loaded "a script run showing the System page"
exit $fail
