#!/usr/bin/env bash
# Wall time of the fleet playbook over SSH for 5, 10 and 20 hosts at forks 5 and 10, and
# the share of it that vorkane itself takes. The hosts are made as the SSH fleet test
# makes them (tests/shell/fleet_ssh.sh): a network namespace of the benchmark's own,
# loopback only, and per host a PID and mount namespace with its own sshd and a sleeper
# of ours. Every host is set up as the master is.
#   bench/fleet_bench.sh VORKANE [SIZES] [FORKS] [ROUNDS]
#   e.g. bench/fleet_bench.sh build/release/vorkane "5 10 20" "5 10" 3
# Needs root, unshare, openssh-server, ansible-core and a C compiler. Prints one line a
# size and fork count (the median of the rounds); exit status 0, or 1 when a run fails.
set -u
if [ "${1:-}" != --inside ]; then
  [ $# -ge 1 ] || { echo "usage: $0 VORKANE [SIZES] [FORKS] [ROUNDS]" >&2; exit 2; }
  [ "$(id -u)" = 0 ] || { echo "$0: needs root (namespaces, sshd)" >&2; exit 2; }
  vorkane=$(realpath "$1")
  work=$(mktemp -d)
  chmod 0755 "$work"
  trap 'rm -rf "$work"' EXIT
  source=$(cd "$(dirname "$0")/.." && pwd)
  unshare --net -- bash "$0" --inside "$vorkane" "$source" "$work" "${2:-5 10 20}" "${3:-5 10}" "${4:-3}"
  exit $?
fi

vorkane=$2 source=$3 work=$4 sizes=$5 forks=$6 rounds=$7
ip link set lo up
mnt=$work/mnt
mkdir -p "$work/build" "$mnt" "$work/keys" "$work/home" "$work/remote"
pids=()
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid"; done 2> /dev/null; wait 2> /dev/null' EXIT

cat > "$work/build/lib.c" <<'END'
int vkfleet_value(void) { return 1; }
END
cat > "$work/build/sleeper.c" <<'END'
#include <unistd.h>
int vkfleet_value(void);
int main(void) { int v = vkfleet_value(); for (;;) pause(); return v; }
END
(cd "$work/build" && gcc -shared -fPIC -Wl,-soname,libvkfleet.so.1 -o libvkfleet.so.1 lib.c &&
  gcc -o vkfleet-sleeper sleeper.c -L. -l:libvkfleet.so.1 -Wl,-rpath,"$mnt/lib") || exit 1
# vorkane on the hosts and on the controller runs through a wrapper that notes its time.
cat > "$work/build/vorkane-timed" <<END
#!/bin/sh
start=\$(date +%s%N)
"$vorkane" "\$@"
status=\$?
echo \$(( \$(date +%s%N) - start )) >> "$work/times"
exit \$status
END
chmod +x "$work/build/vorkane-timed"
ssh-keygen -q -t ed25519 -N '' -f "$work/keys/id" && cp "$work/keys/id.pub" "$work/keys/authorized_keys" || exit 1
ssh-keygen -q -t ed25519 -N '' -f "$work/keys/host" || exit 1
cat > "$work/sshd_config" <<END
AuthorizedKeysFile $work/keys/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
MaxStartups 100
HostKey $work/keys/host
END
cat > "$work/host.sh" <<'END'
#!/usr/bin/env bash
addr=$1 work=$2
mnt=$work/mnt
mount -t tmpfs -o mode=0755 tmpfs "$mnt" && mount -t tmpfs -o mode=0755 tmpfs /run || exit 1
mkdir -p "$mnt/lib" "$mnt/bin" /run/sshd
cp -p "$work/build/libvkfleet.so.1" "$work/build/vkfleet-sleeper" "$work/build/vorkane-timed" "$mnt/lib/"
"$mnt/lib/vkfleet-sleeper" &
/usr/sbin/sshd -D -e -f "$work/sshd_config" -o "ListenAddress=$addr:22" 2> /dev/null &
wait
END

max=0
for n in $sizes; do [ "$n" -gt $max ] && max=$n; done
: > "$work/keys/known_hosts"
for i in $(seq $max); do
  echo "127.0.2.$i $(cut -d' ' -f1,2 "$work/keys/host.pub")" >> "$work/keys/known_hosts"
  unshare --pid --fork --mount --mount-proc --kill-child bash "$work/host.sh" "127.0.2.$i" "$work" &
  pids+=($!)
done
for i in $(seq $max); do
  for _ in $(seq 100); do
    timeout 1 bash -c "exec 3<>/dev/tcp/127.0.2.$i/22 && head -c 4 <&3" 2> /dev/null | grep -q SSH && break
    sleep 0.1
  done
done

export HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PIPELINING=1 ANSIBLE_CONFIG="$work/ansible.cfg"
: > "$ANSIBLE_CONFIG"
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
status=0
printf '%-6s %-6s %10s %12s %10s %8s\n' hosts forks "wall s" "vorkane s" "per run ms" share
for n in $sizes; do
  {
    echo "[master]"
    echo "h1 ansible_host=127.0.2.1"
    echo "[desks]"
    for i in $(seq 2 "$n"); do echo "h$i ansible_host=127.0.2.$i"; done
    echo "[all:vars]"
    echo "ansible_user=root"
    echo "ansible_python_interpreter=/usr/bin/python3"
    echo "ansible_ssh_private_key_file=$work/keys/id"
    echo "ansible_ssh_common_args=-o UserKnownHostsFile=$work/keys/known_hosts -o StrictHostKeyChecking=yes"
  } > "$work/inventory.ini"
  for f in $forks; do
    walls=() totals=()
    for _ in $(seq "$rounds"); do
      : > "$work/times"
      start=$(date +%s%N)
      if ! ansible-playbook -i "$work/inventory.ini" "$source/examples/fleet/fleet.yml" --forks "$f" \
           -e "vorkane=$mnt/lib/vorkane-timed" -e "vorkane_controller=$work/build/vorkane-timed" \
           -e vorkane_details=date -e "vorkane_fetch_dir=$work/out" < /dev/null > "$work/log" 2>&1 ||
         [ "$(grep -c ' same ' "$work/out/summary.txt")" != "$n" ]; then
        echo "run failed: $n hosts, forks $f"; tail -20 "$work/log"; status=1; continue
      fi
      walls+=($(( $(date +%s%N) - start )))
      totals+=($(awk '{s+=$1} END {print s+0}' "$work/times"))
    done
    [ ${#walls[@]} -gt 0 ] || continue
    wall=$(printf '%s\n' "${walls[@]}" | median)
    total=$(printf '%s\n' "${totals[@]}" | median)
    # The share: vorkane's time over the worker time the run had (wall time times the
    # workers that could run at once).
    workers=$(( f < n ? f : n ))
    awk -v n="$n" -v f="$f" -v w="$wall" -v t="$total" -v k="$workers" 'BEGIN {
      printf "%-6d %-6d %10.2f %12.2f %10.1f %7.1f%%\n", n, f, w / 1e9, t / 1e9, t / 1e6 / (2 * n),
             100 * t / (w * k) }'
  done
done
exit $status
