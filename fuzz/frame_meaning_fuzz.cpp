// Any bytes, in either direction, under any frame format and either protocol, after any command
// → the protocol decoder. Nothing it gives may be empty where a text belongs, and every field
// value is printable ASCII (what the monitor and JSON show). A broken promise stops the fuzzer.
//
// Input: byte 0 the protocol and direction, bytes 1 to 4 the start, end, block check and
// separator modes, bytes 5 to 7 the user codes, byte 8 the length of the host's last command,
// then that command's text, then the frame's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "frame_meaning.h"

namespace {

void check(bool promise) {
  if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xtool::protocol;
  if (size < 9) return 0;
  LineState state;
  state.protocol = (data[0] & 1) ? Protocol::Xerv1 : Protocol::Xerv3;
  const Direction direction = (data[0] & 2) ? Direction::FromReader : Direction::ToReader;
  state.report_waits = (data[0] & 4) != 0;
  state.format.start_mode = data[1] % 3;
  state.format.start_code = data[5];
  state.format.end_mode = data[2] % 6;
  state.format.end_code = data[6];
  state.format.bcc_mode = data[3] % 3;
  state.format.separator_mode = data[4] % 4;
  state.format.separator = data[7];
  std::size_t at = 9;
  const std::size_t command = std::min<std::size_t>(data[8], size - at);
  state.last_command.assign(reinterpret_cast<const char*>(data + at), command);
  at += command;
  state.last_report = state.last_command;
  const std::span<const std::uint8_t> bytes(data + at, size - at);
  const FrameMeaning m =
      decode_frame(bytes, direction, state, xtool::files::MeaningTexts::english());
  check(!m.summary.empty());
  for (const Field& f : m.fields) {
    check(!f.name.empty());
    for (const char c : f.value) check(c >= 0x20 && c < 0x7F);
  }
  for (const std::string& p : m.problems) check(!p.empty());
  follow_frame(bytes, direction, m, state);
  return 0;
}
