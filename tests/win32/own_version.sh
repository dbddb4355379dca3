#!/usr/bin/env bash
# vorkane.exe under Wine reads its own version resource: with its own file in the
# configuration list, the Task page's detailed entry gives the project's version as file
# and as product version, which is what GetFileVersionInfoW gives for the file.
#   $1 the vorkane.exe wrapper, $2 the Wine prefix, $3 the source folder.
set -u
vorkane=$1
prefix=$2
src=$3
wine_sh=$(dirname "$0")/wine.sh
build=$(dirname "$vorkane")
profiles() { find "$prefix/drive_c/users" -maxdepth 4 -type d -path '*/Roaming/Vorkane' -exec rm -rf {} + 2> /dev/null; }
trap profiles EXIT
profiles
fail() { echo "FAIL: $*"; exit 1; }

version=$(sed -n 's/^project(vorkane VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
want="$version.0"

exe="Z:$(printf '%s' "$build/vorkane.exe" | tr / '\\')"
theirs=$(bash "$wine_sh" "$prefix" run "$build/vksleeper.exe" version "$exe" 2> /dev/null | tr -d '\r')
[ "$theirs" = "$want" ] || fail "GetFileVersionInfoW gives $theirs for vorkane.exe, not $want"

out=$(printf '%s\n' 'write-profile Task List "vorkane.exe;"' 'write-profile Options Details 1' \
  'write-profile Options Display 4' 'tab System' 'tab Task' 'dump 1000' \
  'write-profile Options Display 5' 'tab System' 'tab Task' 'dump 1000' | "$vorkane" --script - 2>&1 | tr -d '\r')
entry="  \"$want\\t\\tVORKANE.EXE\""
[ "$(grep -cxF -- "$entry" <<< "$out")" = 2 ] || fail "the Task page does not give $want for its own file:
$out"
echo "ok: vorkane.exe $want"
