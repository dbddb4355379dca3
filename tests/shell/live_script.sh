#!/usr/bin/env bash
# The script driver on the live machine, read only: the Task list, the System page's list
# and a Master snapshot saved from the Config page into a temporary profile. Vorkane's own
# process is always loaded, so it must show up in all three.
set -u
vorkane=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Other copies of vorkane may be running, and one whose file has been rebuilt since shows
# as "vorkane (deleted)". A copy under a name of its own is the only module of that name;
# where the temporary folder cannot run programs, the binary itself has to do. Seven
# characters, as "vorkane" has, so that the System list puts two tabs after it.
name=vk$(printf '%05d' $(($$ % 100000)))
self=$work/$name
if ! { cp "$vorkane" "$self" && chmod 755 "$self" &&
       printf '' | env XDG_CONFIG_HOME="$work/probe" HOME="$work" "$self" --script - > /dev/null 2>&1; }; then
  self=$(readlink -f "$vorkane")
  name=vorkane
fi
upper=$(echo "$name" | tr 'a-z' 'A-Z')

script="write-profile Task List \"$name;no-such-program-here;\"
write-profile Options SaveAs 1
tab System
dump 1030
tab Config
click 1008
tab Task
dump 1000
"
if ! printf '%s' "$script" | (cd "$work" && env -u VISUAL -u EDITOR XDG_CONFIG_HOME="$work/config" HOME="$work" \
      timeout 60 "$self" --script - > "$work/out" 2> "$work/err"); then
  echo "vorkane --script failed:"; cat "$work/err"; exit 1
fi
fail=0
check() {
  if ! grep -qF -- "$2" "$1"; then echo "missing in $1: $2"; fail=1; fi
}
# The path as it is: on this machine case tells files apart.
check "$work/out" "\"$name\t\t$self\""
check "$work/out" "  \"$upper\""
check "$work/out" 'end IDCANCEL'
check "$work/config/vorkane/$name.ini" ", $upper;"
if grep -qF 'no-such-program-here' "$work/out"; then echo "an unloaded item was listed"; fail=1; fi
[ $fail = 0 ] || { echo "--- output"; cat "$work/out"; }
exit $fail
