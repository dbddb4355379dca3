#!/usr/bin/env bash
# The version of a DLL as it is loaded: a program of ours loads the first build of a test
# DLL (file version 1.0.0.1) in the test's own Wine prefix, the test renames the second
# build (2.0.0.2) over the file, and vorkane.exe's snapshot still gives the loaded 1.0.0.1,
# marked replaced, while GetFileVersionInfoW of the file gives 2.0.0.2.
#   $1 the vorkane.exe wrapper, $2 the Wine prefix.
set -u
vorkane=$1
prefix=$2
wine_sh=$(dirname "$0")/wine.sh
build=$(dirname "$vorkane")
folder=$(mktemp -d "$prefix/drive_c/vk-loaded.XXXXXX")
name=$(basename "$folder")
sleeper=
cleanup() {
  [ -n "$sleeper" ] && kill "$sleeper" 2> /dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp "$build/vkdemo1.dll" "$folder/vkdemo.dll"
dll="C:\\$name\\vkdemo.dll"
# The sleeper under a name of its own: the live host test ends every VKSLEEPER task it
# finds, and may run at the same time.
cp "$build/vksleeper.exe" "$folder/vkloader.exe"

bash "$wine_sh" "$prefix" run "$folder/vkloader.exe" load "$dll" < /dev/null > "$folder/sleeper.out" 2>&1 &
sleeper=$!
record() {
  "$vorkane" snapshot --details file-version --format json 2> "$folder/err" | tr -d '\r' |
    grep -i "\"name\": \"VKDEMO.DLL\"" | head -1
}
before=
for _ in $(seq 1 100); do
  before=$(record)
  [ -n "$before" ] && break
  sleep 0.2
done
[ -n "$before" ] || fail "the snapshot has no VKDEMO.DLL: $(cat "$folder/sleeper.out" "$folder/err")"
grep -qF '"detail": "1.0.0.1"' <<< "$before" || fail "before: $before"
grep -qF '"marks": []' <<< "$before" || fail "before: $before"

# The second build renamed over the loaded file.
cp "$build/vkdemo2.dll" "$folder/vkdemo.new"
mv -f "$folder/vkdemo.new" "$folder/vkdemo.dll"
disk=$(bash "$wine_sh" "$prefix" run "$build/vksleeper.exe" version "$dll" 2> /dev/null | tr -d '\r')
[ "$disk" = 2.0.0.2 ] || fail "GetFileVersionInfoW gives $disk for the file on disk"
after=$(record)
grep -qF '"detail": "1.0.0.1"' <<< "$after" || fail "after: $after"
grep -qF '"marks": ["replaced"]' <<< "$after" || fail "after: $after"
echo ok
