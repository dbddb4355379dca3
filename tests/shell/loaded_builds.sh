#!/usr/bin/env bash
# Which build of a library a process has loaded. Two versions of a tiny shared-library
# package are built with dpkg-deb and installed with a package database of the test's own
# (--admindir: nothing goes into the machine's). A sleeper of ours loads the library;
# snapshots before and after the upgrade (dpkg renames the new file over the old) must
# show the loaded build (its build id and date), marked replaced, with the package tools'
# answers as the oracle. Then the same library in another mount namespace: a tmpfs over
# the library's folder holding the first build, read through that process's root.
#   $1 the vorkane binary, $2 the source folder. Needs dpkg-dev (dpkg-deb), gcc, root.
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
command -v dpkg-deb > /dev/null || skip "dpkg-deb is not installed (Debian package dpkg)"
command -v gcc > /dev/null || skip "gcc is not installed"
command -v readelf > /dev/null || skip "readelf is not installed (Debian package binutils)"
[ "$(id -u)" = 0 ] || skip "map_files and other processes' roots need root"

work=$(mktemp -d /tmp/vk-builds.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null; wait "$p" 2> /dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" DPKG_ADMINDIR="$work/db"
lib="$work/lib/libvkdemo.so.1"
fail() { echo "FAIL: $*"; exit 1; }

# The library in two builds, and a package of each (the file dated 2001 and 2024).
for v in 1 2; do
  mkdir -p "$work/src$v" "$work/pkg$v/DEBIAN" "$work/pkg$v$work/lib"
  printf 'int vkdemo_version(void) { return %s; }\n' "$v" > "$work/src$v/vkdemo.c"
  gcc -shared -fPIC -Wl,--build-id -Wl,-soname,libvkdemo.so.1 -o "$work/pkg$v$lib" "$work/src$v/vkdemo.c" ||
    fail "cannot build the library"
  touch -d "$([ $v = 1 ] && echo 2001-02-03 || echo 2024-05-06) 12:00:00" "$work/pkg$v$lib"
  printf 'Package: vkdemo-lib\nVersion: %s.0-1\nArchitecture: %s\nMaintainer: Vorkane tests <tests@vorkane.invalid>\nDescription: a library of the tests\n' \
    "$v" "$(dpkg --print-architecture)" > "$work/pkg$v/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$work/pkg$v" "$work/vkdemo$v.deb" > /dev/null || fail "dpkg-deb failed"
done
build1=$(readelf -n "$work/pkg1$lib" | sed -n 's/.*Build ID: //p')
build2=$(readelf -n "$work/pkg2$lib" | sed -n 's/.*Build ID: //p')
[ -n "$build1" ] && [ "$build1" != "$build2" ] || fail "the two builds have no distinct build ids"

mkdir -p "$work/db/info" "$work/db/updates" "$work/db/triggers"
: > "$work/db/status"
: > "$work/db/available"
install_deb() {
  dpkg --admindir="$work/db" --log=/dev/null --force-not-root -i "$1" > "$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg -i $1 failed"; }
}
install_deb "$work/vkdemo1.deb"

# The sleeper: loads the library by its path and waits to be ended.
cat > "$work/sleeper.c" <<'END'
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>
int main(int argc, char** argv) {
  void* h = dlopen(argv[1], RTLD_NOW);
  if (!h) { fprintf(stderr, "%s\n", dlerror()); return 1; }
  puts("loaded");
  fflush(stdout);
  for (;;) pause();
}
END
gcc -o "$work/vk-sleeper" "$work/sleeper.c" -ldl || fail "cannot build the sleeper"
start_sleeper() {  # start_sleeper [wrapper...]: the sleeper's pid in $sleeper
  "$@" "$work/vk-sleeper" "$lib" > "$work/sleeper.out" 2>&1 &
  sleeper=$!
  pids+=("$sleeper")
  for _ in $(seq 50); do grep -q loaded "$work/sleeper.out" 2> /dev/null && return; sleep 0.1; done
  fail "the sleeper did not load the library: $(cat "$work/sleeper.out")"
}
# The JSON record of the library in the module of pid $1's namespace.
record() {
  local kind=$1 ns=$2
  "$vorkane" snapshot --details "$kind" --format json > "$work/snap.json" || fail "vorkane snapshot failed"
  grep '"name": "LIBVKDEMO.SO.1"' "$work/snap.json" | grep -F "\"mount_namespace\": \"$ns" | head -1
}
field() { sed -n "s/.*\"$1\": \\(\"[^\"]*\"\\|\\[[^]]*\\]\\|null\\|[0-9]*\\).*/\\1/p" <<< "$2"; }
expect() {  # expect NAME WANTED RECORD
  local got
  got=$(field "$1" "$3")
  [ "$got" = "$2" ] || fail "$1 is $got, not $2, in: $3"
}

start_sleeper
ns=$(readlink "/proc/$sleeper/ns/mnt")
oracle_pkg=$(dpkg-query --admindir="$work/db" -S "$lib" | cut -d: -f1)
oracle=$(dpkg-query --admindir="$work/db" -W -f='${Package}:${Architecture} ${Version}' "$oracle_pkg")
[ "$oracle_pkg" = vkdemo-lib ] || fail "dpkg-query -S names $oracle_pkg"

before=$(record package-version "$ns")
[ -n "$before" ] || fail "the snapshot has no LIBVKDEMO.SO.1: $(head -3 "$work/snap.json")"
expect path "\"$lib\"" "$before"
expect detail "\"${oracle#* }\"" "$before"
expect package "\"${oracle% *}\"" "$before"
expect package_version "\"${oracle#* }\"" "$before"
expect build_id "\"$build1\"" "$before"
expect marks "[]" "$before"
expect holders 1 "$before"
# Asked again, the answer comes from the memo of the first run.
[ -f "$work/cache/vorkane/packages" ] || fail "no package memo was written"
again=$(record package-version "$ns")
expect package_version "\"${oracle#* }\"" "$again"
"$vorkane" snapshot --details build-id > "$work/before.ini" || fail "snapshot failed"
grep -q "$build1, LIBVKDEMO.SO.1;" "$work/before.ini" || fail "the stored snapshot lacks the build id"

# The holders of the library: our sleeper, and no process at all for a name nobody holds.
"$vorkane" holders libvkdemo.so.1 --format json > "$work/holders" || fail "holders did not find the library"
grep -q "\"pid\": $sleeper," "$work/holders" || fail "holders lacks the sleeper: $(cat "$work/holders")"
"$vorkane" holders libnobody-holds-this.so.9 > /dev/null
[ $? = 1 ] || fail "holders of an unloaded name did not exit 1"

# The upgrade renames the second build over the first; the sleeper keeps the first.
install_deb "$work/vkdemo2.deb"
oracle=$(dpkg-query --admindir="$work/db" -W -f='${Package}:${Architecture} ${Version}' vkdemo-lib)
[ "${oracle#* }" = 2.0-1 ] || fail "dpkg-query -W says $oracle after the upgrade"
after=$(record build-id "$ns")
expect path "\"$lib\"" "$after"
expect marks '["replaced"]' "$after"
expect build_id "\"$build1\"" "$after"
expect detail "\"$build1\"" "$after"
expect package "\"${oracle% *}\"" "$after"
expect package_version null "$after"
# The loaded file's date, 2001, as the stored Master form keeps it (its last character,
# which the version kinds' tab makes room for, is dropped).
date=$(record date "$ns")
expect detail '"02/03/10"' "$date"
"$vorkane" snapshot --details build-id > "$work/after.ini" || fail "snapshot failed"
grep -q "$build1, LIBVKDEMO.SO.1;" "$work/after.ini" || fail "the stored snapshot lost the loaded build"
"$vorkane" compare "$work/before.ini" "$work/after.ini" --format json > "$work/compare.json"
grep -q "LIBVKDEMO" "$work/compare.json" && fail "compare reports the library changed: $(grep LIBVKDEMO "$work/compare.json")"
kill "$sleeper"; wait "$sleeper" 2> /dev/null
# A process that loads the new build gets the new version: the memo of the old database
# does not answer for it.
start_sleeper
fresh=$(record package-version "$ns")
expect marks "[]" "$fresh"
expect build_id "\"$build2\"" "$fresh"
expect package_version '"2.0-1"' "$fresh"
kill "$sleeper"; wait "$sleeper" 2> /dev/null

# A process in a mount namespace of its own, with a tmpfs over the library's folder that
# holds the first build, while the machine's file is the second.
command -v unshare > /dev/null || { echo "unshare is missing: the namespace part is left out"; exit 0; }
cp -p "$work/pkg1$lib" "$work/lib1.so"
cat > "$work/inside.sh" <<END
mount -t tmpfs vk-test "$work/lib" && cp -p "$work/lib1.so" "$lib" && exec "$work/vk-sleeper" "$lib"
END
unshare -m --propagation private bash "$work/inside.sh" > "$work/sleeper.out" 2>&1 &
sleeper=$!
pids+=("$sleeper")
for _ in $(seq 50); do grep -q loaded "$work/sleeper.out" 2> /dev/null && break; sleep 0.1; done
grep -q loaded "$work/sleeper.out" || skip "no mount namespace with a tmpfs here: $(cat "$work/sleeper.out")"
inner=$(readlink "/proc/$sleeper/ns/mnt")
[ "$inner" != "$ns" ] || fail "the sleeper is in our mount namespace"
[ "$(readelf -n "$lib" | sed -n 's/.*Build ID: //p')" = "$build2" ] || fail "the machine's file is not the second build"
contained=$(record build-id "$inner")
[ -n "$contained" ] || fail "no LIBVKDEMO.SO.1 in namespace $inner: $(grep LIBVKDEMO "$work/snap.json")"
expect build_id "\"$build1\"" "$contained"
expect marks "[]" "$contained"
expect holders 1 "$contained"
"$vorkane" holders libvkdemo.so.1 > "$work/holders"
awk -F'\t' -v pid="$sleeper" -v ns="$inner" '$1 == pid && $3 == ns { found = 1 } END { exit !found }' \
  "$work/holders" || fail "holders lacks the contained sleeper: $(cat "$work/holders")"
echo "ok"
