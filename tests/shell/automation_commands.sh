#!/usr/bin/env bash
# vorkane snapshot gives the list that the Config page's SaveAs saves as the Master list
# through the script driver, for every detail kind and a few filters, on the example
# machine; on this machine it runs read only and leaves the user's settings alone.
#   $1 the vorkane binary, $2 the source folder.
set -u
vorkane=$1
machine=$2/examples/win31.ini
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work/home"
fail=0

kinds=(date time signature structure file-version product-version)
for k in 0 1 2 3 4 5; do
  for filter in 0 2 5; do
    printf 'tab Options\nselect 1026 %s\nselect 1028 1\ntab Config\nselect 1017 %s\nclick 1008\nprofile\n' "$k" "$filter" |
      timeout 30 "$vorkane" --scenario "$machine" --script - > "$work/script.out" 2>&1
    page=$(sed -n '/^| \[Master\]$/,/^| \[/s/^| List=//p' "$work/script.out")
    if ! timeout 30 "$vorkane" snapshot --scenario "$machine" --details "${kinds[$k]}" --filter "$filter" \
         > "$work/snapshot.ini" 2> "$work/err"; then
      echo "FAIL: snapshot --details ${kinds[$k]} --filter $filter: $(cat "$work/err")"; fail=1; continue
    fi
    command=$(sed -n 's/^List=//p' "$work/snapshot.ini")
    if [ -z "$page" ] || [ "$page" != "$command" ]; then
      echo "FAIL: --details ${kinds[$k]} --filter $filter"
      echo "  SaveAs:   $page"
      echo "  snapshot: $command"
      fail=1
    fi
  done
done

# -o into a pipe writes into it: the pipe must not be replaced by a file (nor would a
# device such as /dev/null be).
mkfifo "$work/pipe"
cat "$work/pipe" > "$work/piped" &
reader=$!
timeout 30 "$vorkane" snapshot --scenario "$machine" -o "$work/pipe" 2> "$work/err" ||
  { echo "FAIL: snapshot into a pipe: $(cat "$work/err")"; fail=1; }
if [ -p "$work/pipe" ]; then
  wait $reader
  grep -q '^\[Snapshot\]$' "$work/piped" || { echo "FAIL: nothing came through the pipe"; fail=1; }
else
  echo "FAIL: the pipe was replaced by a file"; fail=1
  kill $reader 2>/dev/null; wait $reader 2>/dev/null
fi

# Output that is lost (a full disk) is an error, not an answer.
printf '[Snapshot]\nList=a;\n' > "$work/a.ini"
printf '[Snapshot]\nList=b;\n' > "$work/b.ini"
if [ -w /dev/full ]; then
  timeout 30 "$vorkane" compare "$work/a.ini" "$work/b.ini" > /dev/full 2> "$work/err"
  status=$?
  [ $status = 2 ] && grep -q 'write failed' "$work/err" ||
    { echo "FAIL: compare into a full disk: status $status, $(cat "$work/err")"; fail=1; }
fi

# This machine, read only: a list, a snapshot that equals itself, and no settings written.
if ! timeout 60 "$vorkane" snapshot -o "$work/live.ini" < /dev/null 2> "$work/err"; then
  echo "FAIL: snapshot on this machine: $(cat "$work/err")"; fail=1
else
  grep -q '^List=.\+;$' "$work/live.ini" || { echo "FAIL: no list in the live snapshot"; cat "$work/live.ini"; fail=1; }
  timeout 60 "$vorkane" compare "$work/live.ini" "$work/live.ini" > "$work/out" 2> "$work/err"
  status=$?
  [ $status = 0 ] && [ ! -s "$work/out" ] ||
    { echo "FAIL: a snapshot compared with itself: status $status, $(cat "$work/out" "$work/err")"; fail=1; }
fi
if [ -e "$work/config" ] || [ -e "$work/home" ]; then
  echo "FAIL: the commands wrote settings:"; find "$work/config" "$work/home" 2>/dev/null; fail=1
fi
[ $fail = 0 ] && echo "automation commands: all passed"
exit $fail
