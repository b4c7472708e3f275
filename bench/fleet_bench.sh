#!/usr/bin/env bash
# The fleet figure: N virtual readers set up by one ansible-playbook run (connection: local, one
# inventory host per reader, each with its own COM number and lock folder, as N kiosks), with
# forks F, against the ideal of ceil(N / F) times one reader's `xervctl apply` on its own, timed in
# the same run. Also timed, to say where the rest goes: the same playbook again (every reader
# already holds the profile: read and compare only) and a playbook whose task does nothing
# (ansible.builtin.ping: Ansible's own start, its forks and its module runs).
# Usage: bench/fleet_bench.sh [BUILD_DIR (build/rel)] [N (24)] [F (8)]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${1:-build/rel}
n=${2:-24}
forks=${3:-8}
xervctl=$build/tool/ctl/xervctl
sim=$build/sim/xerv-sim
for program in "$xervctl" "$sim"; do
  [[ -x $program ]] || { echo "fleet_bench: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/xerv-fleet.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XERV_COM_DIR=$work/com XDG_RUNTIME_DIR=$work/run/alone ANSIBLE_HOME=$work/ansible-home
export ANSIBLE_LOCAL_TEMP=$work/ansible-tmp ANSIBLE_NOCOLOR=1 ANSIBLE_LOCALHOST_WARNING=0
mkdir -p "$XERV_COM_DIR" "$XDG_RUNTIME_DIR"
export ANSIBLE_COLLECTIONS_PATH=$work/collections
ansible-galaxy collection build ansible --output-path "$work" >/dev/null
ansible-galaxy collection install "$work"/kvx-reader-*.tar.gz -p "$work/collections" >/dev/null

# Readers 1..N for the fleet, N+1 for the lone run.
for com in $(seq 1 $((n + 1))); do
  "$sim" --com "$com" --dir "$XERV_COM_DIR" --no-prompt >/dev/null 2>&1 &
  pids+=($!)
done
for com in $(seq 1 $((n + 1))); do
  for _ in $(seq 100); do [[ -e $XERV_COM_DIR/COM$com ]] && break; sleep 0.1; done
done

# The fleet's profile of examples/fleet: five settings differ from a fresh reader.
settings='{SS: "1", SV: "3", SB: "13200", SG: "1", SJ2: "20A80"}'
printf '[reader]\nformat = 1\nprotocol = xerv3\n[settings]\nSS = 1\nSV = 3\nSB = 13200\nSG = 1\nSJ2 = 20A80\n' \
  >"$work/profile.ini"
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

start=$(now)
"$xervctl" -p $((n + 1)) -q apply "$work/profile.ini" >/dev/null
alone=$(elapsed "$start" "$(now)")
start=$(now)
"$xervctl" -p $((n + 1)) -q apply "$work/profile.ini" >/dev/null
alone_same=$(elapsed "$start" "$(now)")

{
  echo "readers:"
  echo "  vars: {ansible_connection: local, ansible_python_interpreter: /usr/bin/python3}"
  echo "  hosts:"
  for com in $(seq 1 "$n"); do
    mkdir -p "$work/run/$com"
    echo "    kiosk-$com: {reader_com: \"$com\", lock_dir: \"$work/run/$com\"}"
  done
} >"$work/inventory.yml"
cat >"$work/fleet.yml" <<EOF
- hosts: readers
  gather_facts: false
  environment: {XERV_COM_DIR: "$XERV_COM_DIR", XDG_RUNTIME_DIR: "{{ lock_dir }}"}
  tasks:
    - kvx.reader.reader_profile:
        port: "{{ reader_com }}"
        settings: $settings
        xervctl: $xervctl
EOF
cat >"$work/nothing.yml" <<EOF
- hosts: readers
  gather_facts: false
  tasks:
    - ansible.builtin.ping:
EOF
cpu_file=$work/cpu
play() {  # play PLAYBOOK: prints its wall time in seconds; its CPU (with all it ran) in cpu_file
  local start times
  start=$(now)
  times=$( { TIMEFORMAT='%U %S'; time ansible-playbook -i "$work/inventory.yml" -f "$forks" \
    "$work/$1" >"$work/$1.out" 2>&1; } 2>&1) || { cat "$work/$1.out" >&2; exit 1; }
  elapsed "$start" "$(now)"
  awk '{ printf "%.2f", $1 + $2 }' <<<"$times" >"$cpu_file"
}
fleet=$(play fleet.yml)
fleet_cpu=$(cat "$cpu_file")
grep -q "changed=1" "$work/fleet.yml.out" || { echo "fleet_bench: nothing was set" >&2; exit 1; }
again=$(play fleet.yml)
again_cpu=$(cat "$cpu_file")
nothing=$(play nothing.yml)
nothing_cpu=$(cat "$cpu_file")

waves=$(((n + forks - 1) / forks))
ideal=$(awk -v w="$waves" -v t="$alone" 'BEGIN { printf "%.3f", w * t }')
printf 'readers N = %d, forks F = %d, ceil(N/F) = %d\n' "$n" "$forks" "$waves"
printf 'one reader, xervctl apply alone (5 settings set):   %6.2f s\n' "$alone"
printf 'one reader, xervctl apply alone (nothing to set):   %6.2f s\n' "$alone_same"
printf 'ideal, ceil(N/F) x the first:                       %6.2f s\n' "$ideal"
printf 'playbook, every reader set:                         %6.2f s = %.2f x ideal (CPU %s s)\n' \
  "$fleet" "$(awk -v a="$fleet" -v b="$ideal" 'BEGIN { print a / b }')" "$fleet_cpu"
printf 'playbook again, nothing to set:                     %6.2f s (CPU %s s)\n' "$again" "$again_cpu"
printf 'playbook of a task that does nothing (ping):        %6.2f s (CPU %s s)\n' "$nothing" \
  "$nothing_cpu"
printf 'load average at the end: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
