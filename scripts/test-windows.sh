#!/usr/bin/env bash
# The Windows build, tried under Wine: cross-builds the two DLLs, the example and the Windows test
# programs with MinGW-w64 (build/win64), then runs them in a fresh Wine prefix.
#  - The Linux suites of the link engine and of both libraries end to end (tests/link, lib3, lib1),
#    built from the same sources as Windows programs. Their scripted reader asks the relay
#    (tests/wine/relay/pty_relay.cpp, built here for Linux) for each line: the relay makes a
#    pseudo-terminal, links it as the prefix's COM port and carries its bytes over a local TCP
#    connection.
#  - The Windows tests of tests/wine against the Linux virtual reader: each library gets a reader
#    of its own protocol on a pseudo-terminal, linked as the prefix's COM port; the tests drive the
#    reader through a control file that is fed to it as it grows, and read what it prints (its
#    trace included) from a log file.
#  - The tests of what needs no reader, from Linux's own sources: frames, both libraries' commands
#    and replies, the protocol decoder.
# Then read_card.exe and xervctl.exe are run as a user would, and it makes the zip and checks what
# it holds. With --bench it only prints the link figures under Wine instead of testing.
#   scripts/test-windows.sh [--bench] [XERV_SIM]   the Linux xerv-sim to use (build/asan/sim/xerv-sim)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bench=0
if [[ ${1:-} == --bench ]]; then
  bench=1
  shift
fi
sim=$(realpath "${1:-build/asan/sim/xerv-sim}")
build=build/win64
launcher=()
host_cxx=(c++)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  host_cxx=(ccache c++)
fi
cmake -S . -B "$build" --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  "${launcher[@]}" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j 2 --target wine_tests wine_link_bench windows_zip
bin=$root/$build/bin
# The relay is a Linux program: one source file, built with the host's compiler.
relay=$root/$build/linux/pty_relay
mkdir -p "$(dirname "$relay")"
"${host_cxx[@]}" -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror \
  -o "$relay" tests/wine/relay/pty_relay.cpp

work=$(mktemp -d /tmp/xerv-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The prefix's server, started first and kept up until the end, keeps Wine's own processes up
# between the programs: started again by a program whose output is read, they would hold its
# pipe open for seconds after it ended.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1
mkdir -p "$work/ports"

# A Windows path for a file under $work (Wine's Z: drive is the Linux root).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Starts a reader of protocol $2 as COM$3 for library $1, fed by its control file.
start_reader() {
  local lib=$1 protocol=$2 com=$3
  : >"$work/$lib.control"
  "$sim" --protocol "$protocol" --com "$com" --dir "$work/ports" --trace \
    < <(tail -n +1 -s 0.05 -f --pid=$$ "$work/$lib.control") >"$work/$lib.log" 2>&1 &
  sims+=($!)
  for _ in $(seq 100); do [[ -L $work/ports/COM$com ]] && break; sleep 0.1; done
  ln -sfn "$work/ports/COM$com" "$WINEPREFIX/dosdevices/com$com"
}

failed=0
run_tests() {
  local lib=$1 com=$2
  XERV_WINE_COM=$com XERV_SIM_CONTROL=$(winpath "$work/$lib.control") \
    XERV_SIM_LOG=$(winpath "$work/$lib.log") \
    wine "$bin/wine_${lib}_tests.exe" --gtest_brief=1 || { failed=1; tail -n 40 "$work/$lib.log"; }
}

if ((bench)); then
  start_reader xerv3com xerv3 3
  XERV_WINE_COM=3 wine "$bin/wine_link_bench.exe"
  exit 0
fi

# The Linux suites, first: their COM ports (1, 2, 4 and 7) come and go with their tests, linked
# by the relay straight into the prefix. The relay ends with this script.
"$relay" "$WINEPREFIX/dosdevices" "$work/relay.port" 2>"$work/relay.log" &
sims+=($!)
for _ in $(seq 100); do [[ -s $work/relay.port ]] && break; sleep 0.1; done
for suite in link lib3 lib1; do
  XERV_RELAY_PORT=$(<"$work/relay.port") timeout -k 10 300 \
    wine "$bin/wine_${suite}_tests.exe" --gtest_brief=1 || { failed=1; cat "$work/relay.log"; }
done

start_reader xerv3com xerv3 3
start_reader xerv1 xerv1 4
run_tests xerv3com 3
run_tests xerv1 4
# The same test sources as on Linux for what needs no reader: frames, both libraries' commands
# and replies, the protocol decoder.
for unit in core xerv3 xerv1 protocol; do
  wine "$bin/wine_${unit}_unit_tests.exe" --gtest_brief=1 || failed=1
done

# The example as a Windows user tries it: a card presented, read through xerv3com.dll.
echo 'card "B4000123412341234^WINE/CARD^2512" "4000123412341234=2512" -' >>"$work/xerv3com.control"
if out=$(wine "$bin/read_card.exe" 3 - 10 2>&1) && grep -q 'Track 1: result 0.*WINE/CARD' <<<"$out"; then
  echo "read_card.exe: read the virtual reader's card"
else
  echo "$out"
  echo "read_card.exe did not read the card" >&2
  failed=1
fi
# Its messages and exit statuses for a missing port and a bad argument, as the Linux test of the
# example checks them (that test starts the Linux build with fork: it is not built for Windows).
example_fails() {  # STATUS PATTERN ARGS...: read_card.exe ARGS ends with STATUS, printing PATTERN
  local status=$1 pattern=$2 out rc=0
  shift 2
  out=$(wine "$bin/read_card.exe" "$@" 2>&1) || rc=$?
  if ((rc != status)) || ! grep -qE -- "$pattern" <<<"$out"; then
    printf 'read_card.exe %s: exit %d, wanted %d and /%s/ in:\n%s\n' "$*" "$rc" "$status" \
      "$pattern" "$out" >&2
    failed=1
  fi
}
example_fails 1 'cannot open COM9: result 9002 \(no such port\)' 9
example_fails 2 '^usage: read_card' 3 abc

# xervctl.exe as a Windows user tries it, over both DLLs: the reader's settings as text and as
# JSON, the wire trace, the COM ports (one held through the libraries shows as in use), a profile
# saved, kept and compared, and the messages and exit statuses of a bad argument and of a
# missing port.
ctl_failed=0
expect() {  # WHAT STATUS PATTERN ARGS...: xervctl.exe ARGS ends with STATUS, printing PATTERN
  local what=$1 status=$2 pattern=$3 out rc=0
  shift 3
  out=$(wine "$bin/xervctl.exe" "$@" 2>&1) || rc=$?
  if ((rc != status)) || ! grep -qE -- "$pattern" <<<"$out"; then
    printf 'xervctl.exe %s (%s): exit %d, wanted %d and /%s/ in:\n%s\n' "$*" "$what" "$rc" \
      "$status" "$pattern" "$out" >&2
    ctl_failed=1
  fi
}
expect "settings" 0 '^SR +[0-9]{7} +reader line settings: ' -p 3 info
expect "the trace" 0 'host>rdr  02 56 52 03' --trace -p 3 version
expect "xerv1.dll" 0 '^firmware_version ' -p 4 --protocol xerv1 version
if ! wine "$bin/xervctl.exe" -p 3 --json info | python3 -c 'import json, sys
d = json.load(sys.stdin)
assert d["port"] == "COM3" and d["SR"]["value"] and d["SR"]["meaning"], d'; then
  echo "xervctl.exe -p 3 --json info: not the settings as JSON" >&2
  ctl_failed=1
fi
expect "free ports" 0 'COM4 .*COM4 +can open' ports
: >"$work/monitor.log"
wine "$bin/xervctl.exe" -p 3 monitor --timeout 2 >/dev/null 2>"$work/monitor.log" &
monitor=$!
for _ in $(seq 100); do grep -q watching "$work/monitor.log" && break; sleep 0.1; done
expect "a held port" 0 'COM3 .*COM3 +in use by another program' ports
expect "the library's lock" 69 '9000: a port is already open' -p 9 info
wait "$monitor" || true
profile=$(winpath "$work/profile.txt")
echo 'an older file' >"$work/profile.txt"
expect "save over a file" 73 'exists; give --force' -p 3 save "$profile"
expect "save --force" 0 '^settings +[1-9]' -p 3 save --force "$profile"
expect "diff" 0 'the reader matches' -p 3 diff "$profile"
if compgen -G "$work/.profile.txt*" >/dev/null; then
  echo "xervctl.exe save left its new file behind: $(ls -a "$work")" >&2
  ctl_failed=1
fi
expect "a bad port number" 64 '--port takes the COM number' -p 3x info
expect "an unknown command" 64 'unknown command' -p 3 infos
expect "a missing port" 69 '9002: no such port' -p 9 info
printf '     0.000 host>rdr  02 53 53 03 03  |<STX>SS<ETX><ETX>|\n' >"$work/shutter.trace"
expect "a trace decoded in Japanese" 0 'シャッターの問い合わせ' --lang ja decode "$(winpath "$work/shutter.trace")"
if ((ctl_failed)); then
  failed=1
else
  echo "xervctl.exe: info, ports, save, diff, decode and its errors under Wine"
fi

# The zip: the DLLs with their import libraries and export lists, the headers, the example and
# the read-me.
zip=$build/xerv-$(sed -n 's/^project(Xerv VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-win64.zip
listing=$(unzip -l "$zip")
for f in bin/xerv3com.dll bin/xerv1.dll lib/xerv3com.lib lib/xerv1.lib lib/xerv3com.def \
  include/xerv/xerv3com.h include/xerv/xerv1.h include/xerv/xerv_common.h bin/read_card.exe \
  bin/xervctl.exe bin/JapaneseMeanings.nlf examples/read_card.c README.txt; do
  grep -q "win64/$f\$" <<<"$listing" || { echo "$zip lacks $f" >&2; failed=1; }
done
((failed)) || echo "$zip holds the DLLs, import libraries, headers, example, xervctl and read-me"
exit "$failed"
