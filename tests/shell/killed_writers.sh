#!/usr/bin/env bash
# Writers killed at random moments, a few hundred times: the program writes a large
# profile value again and again (two versions in turn) and is killed with SIGKILL while
# it does. After every kill the profile is exactly the one version or the other, and the
# next complete write leaves no temporary file of a killed writer behind.
#
# Usage: killed_writers.sh VORKANE_BINARY SOURCE_DIR. Kills only the writers it starts,
# by their pid, on the simulated machine.
set -u
vorkane=$1
work=$(mktemp -d)
writer=
trap '[ -n "$writer" ] && kill -KILL "$writer" 2>/dev/null; rm -rf "$work"' EXIT
rounds=${KILL_ROUNDS:-300}
# A slow machine does fewer rounds rather than time out: after the soft deadline it stops
# as soon as it has done the minimum, and at the hard one whatever it has done.
minimum=$((rounds < 30 ? rounds : 30))
deadline=$((SECONDS + 80)) hard_deadline=$((SECONDS + 240))

printf '[Machine]\nRoot=root\n' > "$work/scenario"
profile=$work/root/C/WINDOWS/VORKANE.INI
a=$(head -c 65536 /dev/zero | tr '\0' a)
b=$(head -c 65536 /dev/zero | tr '\0' b)
printf 'write-profile Big Value %s\n' "$a" > "$work/a"
printf 'write-profile Big Value %s\n' "$b" > "$work/b"
for i in $(seq 100); do cat "$work/b" "$work/a"; done > "$work/writes"

run() {  # a complete run of one script
  env XDG_CONFIG_HOME="$work/config" HOME="$work" "$vorkane" --scenario "$work/scenario" --script "$1" \
    < /dev/null > "$work/out" 2>&1 || { echo "writer failed:"; cat "$work/out"; exit 1; }
}
# The two versions as a complete run leaves them, then the old one in place.
run "$work/b" && cp "$profile" "$work/version_b"
run "$work/a" && cp "$profile" "$work/version_a"
cmp -s "$work/version_a" "$work/version_b" && { echo "the two versions are the same"; exit 1; }

kills=0 torn=0
inode() { stat -c %i "$profile"; }
while [ $kills -lt "$rounds" ] && [ $SECONDS -lt $hard_deadline ] &&
      { [ $SECONDS -lt $deadline ] || [ $kills -lt $minimum ]; }; do
  before=$(inode)
  env XDG_CONFIG_HOME="$work/config" HOME="$work" "$vorkane" --scenario "$work/scenario" \
    --script "$work/writes" < /dev/null > /dev/null 2>&1 &
  writer=$!
  # Wait for its first write, so the kill lands among the writes and not in start-up.
  for _ in $(seq 500); do
    [ "$(inode)" != "$before" ] && break
    kill -0 "$writer" 2>/dev/null || break
    sleep 0.002
  done
  sleep "0.0$((RANDOM % 30))"
  kill -KILL "$writer" 2>/dev/null
  wait "$writer" 2>/dev/null
  writer=
  kills=$((kills + 1))
  if ! cmp -s "$profile" "$work/version_a" && ! cmp -s "$profile" "$work/version_b"; then
    torn=$((torn + 1))
    cp "$profile" "$work/torn"
  fi
done

left=$(find "$work/root/C/WINDOWS" -name '.VORKANE.INI.tmp-*' | wc -l)
# Where the file system cannot make unnamed files, a writer killed before its rename
# leaves a named copy like this one; the kills above rarely hit that window.
cp "$profile" "$work/root/C/WINDOWS/.VORKANE.INI.tmp-0123456789abcdef"
run "$work/a"
after=$(find "$work/root/C/WINDOWS" -name '.VORKANE.INI.tmp-*' | wc -l)
echo "$kills writers killed; $torn left a torn profile; $left temporaries left (and one planted), $after after the next write"
[ $kills -ge $minimum ] || { echo "too few rounds"; exit 1; }
cmp -s "$profile" "$work/version_a" || { echo "the next write did not give the new version"; exit 1; }
[ $torn -eq 0 ] && [ "$after" -eq 0 ]
