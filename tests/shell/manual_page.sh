#!/usr/bin/env bash
# The manual page formats without warnings, documents every option of --help, the
# commands' included, and lists the system menu as the terminal interface shows it.
# Arguments: the vorkane binary, the source folder. Needs groff (groff-base) and tmux.
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
page=$2/docs/vorkane.1
command -v groff > /dev/null || skip "groff is not installed (Debian package groff-base)"

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"; echo "$warnings"; exit 1
fi

text=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
status=0
for option in $({ "$vorkane" --help; "$vorkane" snapshot --help; "$vorkane" compare --help; "$vorkane" holders --help; } |
                grep -o -- '--[a-z]*' | sort -u); do
  if ! grep -q -- "$option" <<< "$text"; then
    echo "the manual page does not mention $option"; status=1
  fi
done

# The system menu of the sheet, opened in the terminal: its entries, in order, are the
# ones the manual page's sentence lists.
. "$(dirname "$0")/lib/tui.sh"
tui_setup "$vorkane" "$2"
tui_start menu 80 24 xterm-256color --scenario "$2/examples/win31.ini"
wait_for "Existing files:"
keys M-Space
wait_for "Exit Vorkane"
entries=()
while IFS= read -r entry; do entries+=("$entry"); done < <(sed -n 's/^ *│ \([^│]*[^ │]\) *│.*/\1/p' "$work/screen")
[ ${#entries[@]} -ge 3 ] || fail "no system menu on the screen"
listed=$(printf '%s, ' "${entries[@]:0:${#entries[@]}-1}")
listed="${listed%, } and ${entries[-1]}"
oneline=$(groff -man -Tascii -rLL=1000n -rHY=0 "$page" 2> /dev/null | sed 's/.\x08//g' | tr -s ' \n' '  ')
if ! grep -qF "The system menu (Alt+Space) holds $listed." <<< "$oneline"; then
  echo "the manual page does not list the system menu as the terminal shows it: $listed"; status=1
fi
keys Escape
wait_gone "Exit Vorkane"
tui_quit
exit $status
