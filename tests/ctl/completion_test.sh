#!/usr/bin/env bash
# The bash completion of xervctl, as bash runs it: commands, settings, protocols, COM numbers.
#   completion_test.sh COMPLETION_FILE
set -euo pipefail
# shellcheck disable=SC1090
source "$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
complete_words() {  # the words typed so far, the last one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _xervctl
  echo "${COMPREPLY[*]}"
}
[ "$(complete_words xervctl se)" = "set" ] || fail "se: $(complete_words xervctl se)"
[ "$(complete_words xervctl -p 3 --json di)" = "dip diff" ] || fail "di after options"
[ "$(complete_words xervctl get shu)" = "shutter" ] || fail "get shu"
[ "$(complete_words xervctl set SV 3 --no)" = "--no-reset" ] || fail "set --no"
[ "$(complete_words xervctl --protocol x)" = "xerv3 xerv1" ] || fail "--protocol"
[ "$(complete_words xervctl read --model KVX-)" = "KVX-A KVX-B KVX-C KVX-D KVX-E KVX-F" ] ||
  fail "--model"
[ "$(complete_words xervctl --lang j)" = "ja" ] || fail "--lang"
[ "$(complete_words xervctl --lang ja dec)" = "decode" ] || fail "dec after --lang"
[ "$(complete_words xervctl decode --fol)" = "--follow" ] || fail "decode --fol"
XERV_COM_DIR=$(mktemp -d)
trap 'rm -rf "$XERV_COM_DIR"' EXIT
touch "$XERV_COM_DIR/COM3" "$XERV_COM_DIR/COM12"
[ "$(complete_words xervctl -p 1)" = "12" ] || fail "-p 1: $(complete_words xervctl -p 1)"
touch "$XERV_COM_DIR/fleet.ini"
cd "$XERV_COM_DIR"
[ "$(complete_words xervctl apply fl)" = "fleet.ini" ] || fail "apply fl"
echo "completion OK"
