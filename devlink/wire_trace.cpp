// The wire trace's lines and the count of lines a pipe could not take; the file they go to is
// the platform's (posix/wire_trace_posix.cpp, windows/wire_trace_windows.cpp).
#include "wire_trace.h"

#include <string>

#include "trace_line.h"

namespace devlink {

void WireTrace::bytes(std::string_view direction, std::span<const std::uint8_t> bytes,
                      Clock::time_point at) {
  if (fd_ < 0) return;
  write_line(trace_line(at - start_, direction, bytes) + '\n');
}

void WireTrace::note(std::string_view text) {
  if (fd_ < 0) return;
  write_line(trace_note(Clock::now() - start_, text) + '\n');
}

void WireTrace::write_line(std::string_view line) {
  std::lock_guard lock(mu_);
  if (!pipe_) {
    write_plain(line);
    return;
  }
  if (lost_ > 0) {
    const std::string note =
        trace_note(Clock::now() - start_,
                   std::to_string(lost_) + " lines lost: the trace's reader did not keep up") +
        '\n';
    if (!write_whole(note)) {
      ++lost_;
      return;
    }
    lost_ = 0;
  }
  if (!write_whole(line)) ++lost_;
}

}  // namespace devlink
