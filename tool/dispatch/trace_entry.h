// One line of the libraries' wire trace taken apart for the window's line monitor, and the
// monitor's line made of it: the time of day and the gap since the line before, the direction
// in words, the bytes in hexadecimal and as text (control bytes named), as the trace has them.
//
//      0.327 rdr>host  06  |<ACK>|
//   becomes
//   14:02:07.512  +0.025  reader → PC  06  |<ACK>|
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xtool {

struct TraceEntry {
  enum class Kind { ToReader, FromReader, Note };
  Kind kind = Kind::Note;
  std::int64_t ms = 0;  // since the trace began at rs_PortOpen
  std::string hex;      // the bytes, "02 43 52 43 03 51"
  std::string text;     // the bytes as text, "<STX>CRC<ETX>Q"
  std::string note;     // a note's words, "libxerv3com rs_PortOpen COM3 (...)"
};

// A trace line taken apart; nothing for a line that is not in the trace's format.
std::optional<TraceEntry> parse_trace_line(std::string_view line);

// Turns trace lines into the monitor's lines. The trace stamps count from each rs_PortOpen; the
// time of day comes from when the open's own line was read, and the gap from the stamps.
class MonitorFormat {
 public:
  using WallClock = std::chrono::system_clock;
  // The direction words, in the window's language.
  MonitorFormat(std::string to_reader = "PC → reader", std::string from_reader = "reader → PC");

  // The monitor's line for a trace line read at `read_at`. A line not in the trace's format is
  // shown as it came, after the time it was read. A `meaning` (UTF-8) stands after the direction,
  // cut to kMeaningWidth cells (a wide character takes two) with "…" when longer, and a tab after
  // it: the view sets its tab stop past the widest meaning, so that the bytes stand in a column
  // whatever the font makes of wide characters.
  std::string line(std::string_view trace_line, WallClock::time_point read_at,
                   std::string_view meaning = {});
  static constexpr std::size_t kMeaningWidth = 44;
  // Forgets the line before (after Clear the next gap counts from nothing).
  void restart() { previous_ms_.reset(); }

 private:
  std::string to_reader_, from_reader_;
  std::optional<WallClock::time_point> open_at_;  // the wall clock at stamp 0
  std::optional<std::int64_t> previous_ms_;
};

// `text` (UTF-8) cut to `width` cells of a fixed-width font, and filled with blanks to it when
// `fill`: East Asian wide characters take two cells, the rest one; a cut text ends in "…".
std::string fit_to_cells(std::string_view text, std::size_t width, bool fill = true);

// hh:mm:ss.zzz in local time.
std::string time_of_day(std::chrono::system_clock::time_point t);

}  // namespace xtool
