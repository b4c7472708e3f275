// Any bytes that come through the line monitor's pipe → the trace line reader and the monitor's
// lines. A line it takes apart is made again from its parts to the same text (so nothing of it is
// lost or invented), and every line, taken or not, becomes a monitor line without fault. A broken
// promise stops the fuzzer.
//
// Input: the bytes of the pipe, cut into lines at each newline as the trace tap cuts them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "trace_entry.h"

namespace {

void check(bool promise) {
  if (!promise) __builtin_trap();
}

// The trace's own line for an entry, as the libraries write it.
std::string trace_text(const xtool::TraceEntry& e) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%6lld.%03lld ", static_cast<long long>(e.ms / 1000),
                static_cast<long long>(e.ms % 1000));
  std::string out = stamp;
  switch (e.kind) {
    case xtool::TraceEntry::Kind::Note:
      return out + "-- " + e.note;
    case xtool::TraceEntry::Kind::ToReader:
      out += "host>rdr  ";
      break;
    case xtool::TraceEntry::Kind::FromReader:
      out += "rdr>host  ";
      break;
  }
  return out + e.hex + "  |" + e.text + "|";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  xtool::MonitorFormat format;
  const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    if (const auto e = xtool::parse_trace_line(line)) {
      check(e->ms >= 0);
      // The stamp may carry leading blanks and zeros of its own; past it, the text is the same.
      const std::string again = trace_text(*e);
      const std::size_t cut = again.find(' ', again.find('.'));
      const std::size_t line_cut = line.find(' ', line.find('.'));
      check(line.substr(line_cut) == std::string_view(again).substr(cut));
    }
    check(!format.line(line, at).empty());
    start = end + 1;
  }
  return 0;
}
