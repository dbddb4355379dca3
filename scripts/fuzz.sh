#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them on their seed corpora.
#   scripts/fuzz.sh TARGET SECONDS   one target, for example: scripts/fuzz.sh ini 600
#   scripts/fuzz.sh all SECONDS      every target at once, each for SECONDS
# Targets: ini scenario version snapshot decoder maps command_line commands build_id.
# Inputs that reach new code go to build/fuzz/corpus/TARGET, not into the tree. A crash
# (a memory fault or a broken invariant) fails the run and leaves its input in
# build/fuzz/crashes; once the fault is fixed, copy that input into
# tests/fuzz/corpus/TARGET, where every later run replays it first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
targets=(ini scenario version snapshot decoder maps command_line commands build_id)
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS (targets: ${targets[*]})" >&2
  exit 2
fi
if [ "$1" = all ]; then
  run=("${targets[@]}")
else
  [[ " ${targets[*]} " == *" $1 "* ]] || { echo "scripts/fuzz.sh: no target $1 (${targets[*]})" >&2; exit 2; }
  run=("$1")
fi
seconds=$2

"$here/scripts/ensure-deps.sh" --fuzz
build="$here/build/fuzz"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORKANE_FUZZ=ON -DVORKANE_TESTS=OFF >/dev/null
mkdir -p "$build/crashes" "$build/logs"
target=fuzz_all
[ ${#run[@]} -eq 1 ] && target="fuzz_${run[0]}"
if ! cmake --build "$build" -j"${JOBS:-$(nproc)}" --target "$target" > "$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log" >&2
  exit 1
fi

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${run[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/tmp/$t"
  # The scenario reader makes its drive folders under TMPDIR: keep them in the build tree.
  TMPDIR="$build/tmp/$t" "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
    "$build/corpus/$t" "$here/tests/fuzz/corpus/$t" > "$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!run[@]}"; do
  t=${run[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
    echo "fuzz $t: ok, ${runs:-?} runs in ${seconds} s"
  else
    failed=1
    echo "fuzz $t: FAILED (log: $build/logs/$t.log)"
    grep -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$build/logs/$t.log" | head -20 | sed 's/^/  /'
  fi
  rm -rf "$build/tmp/$t"
done
exit $failed
