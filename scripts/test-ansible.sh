#!/usr/bin/env bash
# The kvx.reader Ansible collection end to end, as a fleet operator runs it, on this machine: the
# collection built into its tarball and installed by ansible-galaxy, then examples/fleet/site.yml
# run by ansible-playbook (connection: local) over several inventory hosts, each with a virtual
# reader on its own COM number and its own lock folder (one kiosk each):
#   --check --diff on new readers: the changes are shown, and no Set goes to any reader;
#   the first run sets them (changed), the second changes nothing (changed=0);
#   a reader swapped on one kiosk: --check --diff shows that kiosk alone, before and after;
#   failures (a bad profile, a refused setting, a reader silent half-way, a missing port, a port
#   another program holds) each fail their task with xervctl's message, exit status and what was
#   set before.
# Usage: scripts/test-ansible.sh [BUILD_DIR]   (default build/asan; xervctl and xerv-sim in it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${1:-build/asan}
xervctl=$build/tool/ctl/xervctl
sim=$build/sim/xerv-sim
for program in "$xervctl" "$sim"; do
  [[ -x $program ]] || { echo "test-ansible: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/xerv-ansible.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mark=0
pass() {  # pass WHAT: said when no check failed since the last pass
  ((failures == mark)) && echo "PASS: $*"
  mark=$failures
}

export XERV_COM_DIR=$work/com
# The libraries' lock folder of this script's own xervctl runs; each kiosk has its own.
export XDG_RUNTIME_DIR=$work/run/script ANSIBLE_HOME=$work/ansible-home
mkdir -p "$XERV_COM_DIR" "$work/rules" "$XDG_RUNTIME_DIR"

# The collection as ansible-galaxy builds and installs it.
export ANSIBLE_COLLECTIONS_PATH=$work/collections
ansible-galaxy collection build ansible --output-path "$work" >/dev/null
ansible-galaxy collection install "$work"/kvx-reader-*.tar.gz -p "$work/collections" >/dev/null
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
export ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0 ANSIBLE_FORKS=8
export ANSIBLE_LOCAL_TEMP=$work/ansible-tmp ANSIBLE_REMOTE_TEMP=$work/ansible-tmp
# The modules' own logic (the settings mapping made a profile, apply's results read), from the
# installed collection; pytest ends non-zero on a failure and when it finds no test (5).
PYTHONPATH=$work/collections /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  "$work/collections/ansible_collections/kvx/reader/tests/unit" >"$work/unit.out" 2>&1 ||
  { cat "$work/unit.out"; fail "the modules' unit tests"; }
tail -n 1 "$work/unit.out"
# Each module's documentation as ansible-doc renders it: the shared options from the collection's
# doc fragment included, and no markup that this ansible-core shows as it stands.
for module in reader_info reader_profile; do
  doc=$(ansible-doc "kvx.reader.$module" 2>&1) || { fail "ansible-doc $module"; continue; }
  grep -q '^= port' <<<"$doc" && grep -q '^- xervctl' <<<"$doc" &&
    ! grep -qE '\b[OEV]\(|RV\(|WARNING|ERROR' <<<"$doc" ||
    { fail "ansible-doc $module: options or markup"; printf '%s\n' "$doc"; }
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

# A virtual reader on COM<n>, tracing every frame into sim<n>.log; more control lines in $2.
start_reader() {
  local com=$1 script=${2:-}
  local args=(--com "$com" --dir "$XERV_COM_DIR" --no-prompt --trace)
  if [[ -n $script ]]; then
    printf '%s\n' "$script" >"$work/sim$com.script"
    args+=(--script "$work/sim$com.script")
  fi
  "$sim" "${args[@]}" >"$work/sim$com.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [[ -e $XERV_COM_DIR/COM$com ]] && return 0; sleep 0.1; done
  echo "test-ansible: the virtual reader on COM$com did not start" >&2
  cat "$work/sim$com.log" >&2
  exit 1
}

# One host of the inventory: a kiosk with its reader on COM<n> and a lock folder of its own.
host() {
  local name=$1 com=$2
  mkdir -p "$work/run/$name"
  cat <<EOF
    $name:
      reader_com: "$com"
      kvx_environment: {XERV_COM_DIR: "$XERV_COM_DIR", XDG_RUNTIME_DIR: "$work/run/$name"}
      xerv_udev_rules_file: "$work/rules/$name.rules"
EOF
}

kiosks=(kiosk-01 kiosk-02 kiosk-03)
{
  echo "all:"
  echo "  vars:"
  echo "    ansible_connection: local"
  echo "    ansible_python_interpreter: /usr/bin/python3"
  echo "    kvx_xervctl: $xervctl"
  echo "    kvx_become: false"
  echo "    kvx_install_packages: false"
  echo "    xerv_udev_reload: false"
  echo "    xerv_port_dev_dir: $XERV_COM_DIR"
  echo "  children:"
  echo "    kiosks:"
  echo "      hosts:"
  for i in 0 1 2; do host "${kiosks[$i]}" $((3 + i)) | sed 's/^/    /'; done
} >"$work/inventory.yml"
for com in 3 4 5; do start_reader "$com"; done

playbook() {  # playbook NAME [OPTIONS...]: runs site.yml; its output in NAME.out
  local name=$1
  shift
  local rc=0
  ansible-playbook -i "$work/inventory.yml" examples/fleet/site.yml "$@" >"$work/$name.out" 2>&1 ||
    rc=$?
  echo "$rc" >"$work/$name.rc"
  return 0
}
# The recap's changed= count of a host.
changed_of() { sed -n "s/^$2 *: .*changed=\([0-9]*\).*/\1/p" "$work/$1.out"; }
ok_run() {  # ok_run NAME: the run ended 0 and no host failed
  [[ $(cat "$work/$1.rc") == 0 ]] || { fail "$1: ansible-playbook ended $(cat "$work/$1.rc")"; cat "$work/$1.out"; return 1; }
}
# A setting's value as the reader on COM<n> holds it (a query only).
value_of() {
  "$xervctl" -p "$1" -q --json get "$2" | python3 -c 'import json, sys; print(json.load(sys.stdin)["'"$2"'"]["value"])'
}
# The Set frames the fleet's profile sends (and the reset), as the reader's trace shows them.
sets_in() { grep -E 'host>rdr.*<STX>(SS1|SV3|SB13200|SG1|SJ20A80|PR)<ETX>' -c "$work/sim$1.log" || true; }

# 1. Check mode with --diff on new readers: every kiosk would change, nothing is set.
playbook check1 --check --diff
if ok_run check1; then
  for k in "${kiosks[@]}"; do
    grep -q "$k COM[0-9] XSIM3 1.00 240601: would set SJ2 SS SB SG SV\"" "$work/check1.out" ||
      fail "check1: no 'would set' report for $k"
  done
  grep -q '^-SV = 2$' "$work/check1.out" && grep -q '^+SV = 3          ; buzzer volume: maximum$' "$work/check1.out" ||
    fail "check1: --diff shows no before and after of SV"
  for com in 3 4 5; do
    [[ $(sets_in $com) == 0 ]] || fail "check1: COM$com took a Set in check mode"
  done
  [[ $(value_of 3 SV) == 2 ]] || fail "check1: COM3's volume changed in check mode"
  pass "check mode shows the changes and sends no Set"
fi

# 2. The first run sets the profile on every kiosk.
playbook first
if ok_run first; then
  for k in "${kiosks[@]}"; do
    [[ $(changed_of first "$k") -ge 1 ]] || fail "first: $k did not change"
    grep -q "$k COM[0-9] XSIM3 1.00 240601: set SJ2 SS SB SG SV, reset, read back as set\"" "$work/first.out" || fail "first: no 'set' report for $k"
  done
  for com in 3 4 5; do
    [[ $(value_of $com SV) == 3 && $(value_of $com SJ2) == 20A80 ]] ||
      fail "first: COM$com does not hold the profile"
  done
  grep -q 'SYMLINK+="xerv/COM3", GROUP="dialout", MODE="0660", ENV{ID_MM_DEVICE_IGNORE}="1"' \
    "$work/rules/kiosk-01.rules" || fail "first: kiosk-01's udev rule: $(cat "$work/rules/kiosk-01.rules")"
  pass "the first run sets the profile"
fi

# 3. The second run changes nothing.
playbook second
if ok_run second; then
  for k in "${kiosks[@]}"; do
    [[ $(changed_of second "$k") == 0 ]] || fail "second: $k changed=$(changed_of second "$k")"
    grep -q "$k COM[0-9] XSIM3 1.00 240601: the reader holds the profile" "$work/second.out" ||
      fail "second: no 'holds the profile' report for $k"
  done
  pass "the second run changes nothing"
fi

# A profile file saved from kiosk-01's reader, given by path: kiosk-03's reader holds it too; and
# the reader's facts as reader_info returns them.
"$xervctl" -p 3 -q save "$work/kiosk.ini"
adhoc() {  # adhoc NAME HOST MODULE ARGS: one task by the ansible command; its output in NAME.out
  ansible "$2" -i "$work/inventory.yml" -m "$3" -a "$4" \
    -e "{\"ansible_python_interpreter\": \"/usr/bin/python3\"}" >"$work/$1.out" 2>&1 || true
}
XDG_RUNTIME_DIR=$work/run/kiosk-03 adhoc saved kiosk-03 kvx.reader.reader_profile \
  "port=5 profile=$work/kiosk.ini xervctl=$xervctl"
grep -q '^kiosk-03 | SUCCESS' "$work/saved.out" && grep -q '"changed": false' "$work/saved.out" &&
  grep -q '"msg": "the reader holds the profile"' "$work/saved.out" ||
  { fail "a saved profile by path"; cat "$work/saved.out"; }
XDG_RUNTIME_DIR=$work/run/kiosk-03 adhoc facts kiosk-03 kvx.reader.reader_info "port=5 xervctl=$xervctl"
tr -d ' \n' <"$work/facts.out" | grep -q '"SV":{"meaning":"buzzervolume:maximum","value":"3"}' &&
  grep -q '"firmware_version": "XSIM3 1.00"' "$work/facts.out" ||
  { fail "reader_info's settings and firmware"; cat "$work/facts.out"; }
pass "a profile file by path; the reader's facts"

# 4. A reader swapped on kiosk-02 (its volume is another): check mode shows that kiosk alone.
resets=$(grep -c 'host>rdr.*<STX>PR<ETX>' "$work/sim4.log" || true)
"$xervctl" -p 4 -q set SV 1
# The reader writes its trace line a moment after it answers: wait for the reset's.
for _ in $(seq 50); do
  (($(grep -c 'host>rdr.*<STX>PR<ETX>' "$work/sim4.log") > resets)) && break
  sleep 0.1
done
before=$(sets_in 4)
playbook check2 --check --diff
if ok_run check2; then
  [[ $(changed_of check2 kiosk-02) == 1 ]] || fail "check2: kiosk-02 changed=$(changed_of check2 kiosk-02)"
  for k in kiosk-01 kiosk-03; do
    [[ $(changed_of check2 "$k") == 0 ]] || fail "check2: $k changed=$(changed_of check2 "$k")"
  done
  grep -q '^-SV = 1$' "$work/check2.out" && grep -q '^+SV = 3          ; buzzer volume: maximum$' "$work/check2.out" ||
    fail "check2: --diff shows no before and after"
  grep -q 'kiosk-02 COM4 XSIM3 1.00 240601: would set SV"' "$work/check2.out" ||
    fail "check2: no 'would set SV' report for kiosk-02"
  [[ $(sets_in 4) == "$before" && $(value_of 4 SV) == 1 ]] ||
    fail "check2: the swapped reader was changed in check mode ($before, $(sets_in 4) Sets; SV $(value_of 4 SV))"
  pass "check mode on a swapped reader shows before and after and changes nothing"
fi

# 5. Failures: each fails its task with xervctl's message, exit status and what was set.
start_reader 6 "refuse SV"
# Seventeen queries, then the first Set (SB) is answered and no more.
start_reader 7 "silent-after 18"
start_reader 8
mkdir -p "$work/run/held"
XDG_RUNTIME_DIR=$work/run/held "$xervctl" -p 8 -q monitor --timeout 120 >/dev/null 2>&1 &
pids+=($!)
sleep 1
{
  echo "all:"
  echo "  vars:"
  echo "    ansible_connection: local"
  echo "    ansible_python_interpreter: /usr/bin/python3"
  echo "    kvx_xervctl: $xervctl"
  echo "    reader_settings: {SB: \"13200\", SG: \"1\", SV: \"3\"}"
  echo "  children:"
  echo "    failing:"
  echo "      hosts:"
  fhost() {  # fhost NAME COM RC TEXT SET [MORE VARS]
    mkdir -p "$work/run/$1"
    echo "        $1:"
    echo "          reader_com: \"$2\""
    echo "          kvx_environment: {XERV_COM_DIR: \"$XERV_COM_DIR\", XDG_RUNTIME_DIR: \"$work/run/$1\"}"
    echo "          expect_rc: $3"
    echo "          expect_text: '$4'"
    echo "          expect_set: $5"
    [[ -z ${6:-} ]] || echo "          $6"
  }
  fhost bad-value 3 65 'standard input:7: SV = 7: the volume must be 0, 1, 2 or 3 \(exit 65' '[]' \
    'reader_settings: {SB: "13200", SV: "7"}'
  fhost bad-name 3 65 'standard input:6: unknown setting XY' '[]' 'reader_settings: {XY: "1"}'
  fhost bad-type 3 65 'settings.SS: give the value as the reader answers it' '[]' \
    'reader_settings: {SS: true}'
  fhost refused 6 76 'SV: 3: the reader refused the command \(NG 003\).*set: SB SG; not set: SV' \
    '[SB, SG]' 'expect_refused: {SV: 3}'
  fhost silent 7 75 'SG: 904: no complete answer in time.*set: SB; not set: SG \(no answer: check the line and the port\), SV \(not reached\); the reader was not reset' \
    '[SB]'
  fhost missing 9 69 'COM9 \(rs_PortOpen\): 9002: no such port' '[]'
  fhost held 8 69 'COM8 is held by xervctl \(pid [0-9]+\)' '[]'
  echo "    unplugged:"
  echo "      hosts:"
  echo "        unplugged-kiosk:"
  echo "          xerv_ports: [{com: 9, vendor: \"0403\", product: \"6001\", serial: KX009}]"
  echo "          xerv_udev_rules_file: \"$work/rules/unplugged.rules\""
  echo "          xerv_udev_reload: false"
  echo "          xerv_port_dev_dir: \"$XERV_COM_DIR\""
} >"$work/failing.yml"
# Check mode on a kiosk whose rule is new: the rule would be written, its link cannot be there
# yet, and that is no failure.
rc=0
ansible unplugged-kiosk -i "$work/failing.yml" -m include_role -a name=kvx.reader.reader_port \
  --check >"$work/role-check.out" 2>&1 || rc=$?
[[ $rc == 0 ]] && grep -q '^unplugged-kiosk | CHANGED' "$work/role-check.out" &&
  [[ ! -e $work/rules/unplugged.rules ]] ||
  { fail "the port role in check mode on a new kiosk ($rc)"; cat "$work/role-check.out"; }
rc=0
ansible-playbook -i "$work/failing.yml" ansible/tests/integration/failures.yml \
  >"$work/failures.out" 2>&1 || rc=$?
if [[ $rc != 0 ]] || grep -q 'failed=[1-9]' "$work/failures.out"; then
  fail "failures: ansible-playbook ended $rc"
  cat "$work/failures.out"
else
  [[ $(value_of 6 SB) == 13200 ]] || fail "failures: COM6 did not get SB"
  pass "each failure fails its task with xervctl's message, exit status and what was set; a missing link fails the port role"
fi

# What an operator reads: the one-line reports and the failures' messages.
echo "--- the reports of the first run and the failures' messages:"
grep -hE '^ *"msg": "(kiosk|bad|refused|silent|missing|held)' "$work/first.out" "$work/failures.out" || true

if ((failures > 0)); then
  for f in check1 first second check2; do
    echo "--- $f:"
    cat "$work/$f.out"
  done
  echo "test-ansible: $failures failures" >&2
  exit 1
fi
echo "test-ansible: all passed"
