#!/usr/bin/env bash
# xervctl decode of a long trace: a 100,000-line trace of the frames a library writes while a
# host works (settings read and set, cards read, reports acknowledged, refusals, a note now and
# then), decoded as text and as JSON into /dev/null; the median of 5 runs each, from exec to exit.
#   bench/decode_bench.sh [build folder (build/release)] [lines (100000)]
set -euo pipefail
build=${1:-build/release}
lines=${2:-100000}
ctl="$build/tool/ctl/xervctl"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 - "$out/long.trace" "$lines" <<'PY'
import sys

def frame(text: bytes) -> bytes:
    bcc = 0
    for b in text + b"\x03":
        bcc ^= b
    return b"\x02" + text + b"\x03" + bytes([bcc])

def shown(b: bytes) -> str:
    names = {2: "<STX>", 3: "<ETX>", 6: "<ACK>", 0x0A: "<LF>", 0x0D: "<CR>", 0x10: "<DLE>",
             0x15: "<NAK>", 0x1F: "<US>"}
    return "".join(names.get(c, chr(c) if 0x20 <= c < 0x7F else ".") for c in b)

session = [
    ("host>rdr", frame(b"SS")), ("rdr>host", frame(b"SS1")),
    ("host>rdr", frame(b"SJ20A80")), ("rdr>host", frame(b"SJ20A80")),
    ("host>rdr", frame(b"SR")), ("rdr>host", frame(b"SR1101035")),
    ("host>rdr", frame(b"CRC")), ("rdr>host", b"\x06"),
    ("rdr>host", frame(b"CRC0%B4000123412341234^SIMULATED/CARD^2512101\x1f0400012341234=2512\x1f0")),
    ("host>rdr", b"\x06"),
    ("rdr>host", frame(b"AE21")), ("host>rdr", b"\x06"),
    ("host>rdr", frame(b"SV5")), ("rdr>host", frame(b"NG003")),
    ("host>rdr", frame(b"ER3*")), ("rdr>host", frame(b"ER3*" + b"0" * 32)),
]
total = int(sys.argv[2])
with open(sys.argv[1], "w") as f:
    ms = 0
    for i in range(total):
        ms += 7
        stamp = "%6d.%03d " % (ms // 1000, ms % 1000)
        if i % 1000 == 0:
            f.write(stamp + "-- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)\n")
            continue
        d, b = session[i % len(session)]
        f.write("%s%s  %s  |%s|\n" % (stamp, d, " ".join("%02X" % c for c in b), shown(b)))
PY
echo "decode_bench: $(wc -l <"$out/long.trace") lines, $(($(stat -c %s "$out/long.trace") / 1024)) KiB"
for mode in text json; do
  args=(decode "$out/long.trace")
  [ "$mode" = json ] && args+=(--json)
  times=()
  for i in $(seq 5); do
    start=$(date +%s%N)
    "$ctl" "${args[@]}" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  echo "$mode: runs (ms) ${times[*]}; median ${sorted[2]} ms (goal < 1000 ms)"
done
