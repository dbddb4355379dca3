#!/usr/bin/env bash
# The fleet example: ansible-playbook runs examples/fleet/fleet.yml against its local
# inventory (three hosts on this machine, connection local, each its own simulated
# machine), and the summary names the one host that differs and how.
#   $1 the vorkane binary, $2 the source folder. Needs ansible-core.
set -u
. "$(dirname "$0")/lib/skip.sh"
vorkane=$1
fleet=$2/examples/fleet
command -v ansible-playbook > /dev/null || skip "ansible-playbook is not installed (Debian package ansible-core)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# Ansible keeps its temporary and state files under the test's own folder.
export HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 XDG_CONFIG_HOME="$work/config"
# No ansible.cfg of the machine or the caller applies.
export ANSIBLE_CONFIG="$work/ansible.cfg"
: > "$ANSIBLE_CONFIG"

if ! timeout 100 ansible-playbook -i "$fleet/local/inventory.ini" "$fleet/fleet.yml" \
       -e "vorkane=$vorkane" -e "vorkane_fetch_dir=$work/out" < /dev/null > "$work/log" 2>&1; then
  echo "FAIL: ansible-playbook failed"; tail -40 "$work/log"; exit 1
fi

cat > "$work/expected" <<'END'
host             result   entries
hq               same     0
alpha            same     0
beta             differs  2
                 3.10.0.103, NOTEPAD.EXE
                 3.10.0.103, VER.DLL
END
if ! diff -u "$work/expected" "$work/out/summary.txt"; then
  echo "FAIL: the summary differs"; exit 1
fi
# The table is shown in the run's output too, and no snapshot is left on the hosts.
grep -q '"beta             differs  2"' "$work/log" || { echo "FAIL: the run does not show the summary"; exit 1; }
for host in hq alpha beta; do
  grep -q '^List=.*NOTEPAD.EXE;' "$work/out/$host.ini" || { echo "FAIL: no snapshot fetched from $host"; exit 1; }
done
[ ! -e "$work/config" ] || { echo "FAIL: the snapshots wrote settings"; exit 1; }
echo "fleet playbook: passed"
