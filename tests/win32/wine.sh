#!/usr/bin/env bash
# Runs the Windows build's programs under Wine, in a Wine prefix of the build's own.
#   wine.sh PREFIX start            creates the prefix if needed, starts its Wine server
#   wine.sh PREFIX stop             ends that Wine server (and so every program of the prefix)
#   wine.sh PREFIX run PROGRAM ...  runs a Windows program
# Only this prefix's server is ever ended: WINEPREFIX is always set to PREFIX.
set -u
prefix=$1
action=$2
shift 2
# Wine's own messages would mix with the program's standard error, which the tests read;
# VORKANE_WINEDEBUG brings them back when Wine itself needs looking at.
export WINEPREFIX=$prefix WINEDEBUG=${VORKANE_WINEDEBUG:--all}
# No Mono or Gecko install prompts, no desktop integration.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
case $action in
  start)
    if [ ! -f "$prefix/system.reg" ]; then
      mkdir -p "$prefix"
      env -u DISPLAY wineboot --init > "$prefix.boot.log" 2>&1 || { cat "$prefix.boot.log" >&2; exit 1; }
      # Let the new prefix's server save the registry and end by itself.
      wineserver --wait
    else
      # A server an interrupted run left behind.
      wineserver --kill 2> /dev/null
      wineserver --wait
    fi
    # The server stays up between the tests (each test's programs would otherwise pay its
    # start-up) and goes away by itself a while after the last one, should stop not run.
    # Its standard streams must not be those of the test, which would then wait for it.
    # Start it for good with a program run that does nothing; once more after a pause
    # should that meet the server of the prefix's creation still going down.
    for try in 1 2; do
      [ "$try" = 1 ] || sleep 2
      wineserver --persistent=120 < /dev/null > /dev/null 2>&1 || { echo "wine.sh: the Wine server did not start (try $try)" >&2; continue; }
      env -u DISPLAY wine cmd.exe /c exit 0 < /dev/null > "$prefix.start.log" 2>&1 && exit 0
      echo "wine.sh: the first program of the prefix failed (try $try):" >&2
      cat "$prefix.start.log" >&2
    done
    exit 1
    ;;
  stop)
    wineserver --kill
    wineserver --wait
    exit 0
    ;;
  run)
    exec wine "$@"
    ;;
  *)
    echo "wine.sh: unknown action $action" >&2
    exit 2
    ;;
esac
