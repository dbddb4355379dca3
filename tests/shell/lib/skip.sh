# Sourced by the shell tests. A test that cannot run on this machine says why and what
# to install. Outside CI that is a skip (exit 77, which ctest counts as skipped); with
# CI=true it is a failure, so a machine that lacks a tool cannot pass by skipping.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (with CI=true a missing tool fails the test; scripts/ensure-deps.sh --tests installs it)"
    exit 1
  fi
  echo "skipped: $* (scripts/ensure-deps.sh --tests installs it)"
  exit 77
}
