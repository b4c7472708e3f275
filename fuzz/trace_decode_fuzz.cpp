// Any bytes as a trace file → `xervctl decode`'s line reader: the line splitter (fed in pieces
// of any size, as reads and a growing file give them), the trace decoder and both ways of
// printing a line. Every line comes out whole or marked as cut, no line is longer than the
// splitter's limit, and the JSON of a line is one line of valid JSON. A broken promise stops the
// fuzzer.
//
// Input: byte 0 the size of the pieces (1 to 256), byte 1 the protocol, then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "decoded_lines.h"
#include "line_splitter.h"

namespace {

void check(bool promise) {
  if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xtool::protocol;
  if (size < 2) return 0;
  const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
  LineState start;
  start.protocol = (data[1] & 1) ? Protocol::Xerv1 : Protocol::Xerv3;
  TraceDecoder decoder(start, xtool::files::MeaningTexts::english());
  xctl::LineSplitter splitter;
  std::size_t newlines = 0;
  std::size_t lines = 0;
  auto on_line = [&](std::string_view line, bool cut) {
    ++lines;
    check(line.size() <= xctl::LineSplitter::kMaxLine);
    check(line.find('\n') == std::string_view::npos);
    if (cut) return;
    const DecodedLine d = decoder.decode(line);
    const std::string text = decoded_text(d);
    if (d.kind == DecodedLine::Kind::Other) return;
    check(text.find('\n') == std::string::npos);
    const std::string json =
        xctl::decoded_json(d).dump(-1, ' ', false, xctl::Json::error_handler_t::replace);
    check(json.find('\n') == std::string::npos);
    check(xctl::Json::accept(json));
  };
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  for (const char c : input) newlines += c == '\n';
  for (std::size_t at = 0; at < input.size(); at += piece)
    splitter.feed(input.substr(at, piece), on_line);
  splitter.finish(on_line);
  // One line for each line end, and one for a last line without it.
  check(lines == newlines + (input.empty() || input.back() == '\n' ? 0 : 1));
  return 0;
}
