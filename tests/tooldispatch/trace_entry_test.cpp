// Trace lines taken apart for the line monitor, and the monitor's lines: time of day from the
// open's own line, the gap from the stamps, the direction in words, hex and text as they came.
#include "trace_entry.h"

#include <gtest/gtest.h>

namespace {

using xtool::TraceEntry;
using Kind = xtool::TraceEntry::Kind;

TEST(TraceEntry, LinesInTheTracesFormatAndOthers) {
  struct Case {
    const char* line;
    bool ok;
    Kind kind;
    std::int64_t ms;
    const char* hex;
    const char* text;
  };
  const Case cases[] = {
      {"     0.025 host>rdr  02 53 56 03 06  |<STX>SV<ETX><ACK>|", true, Kind::ToReader, 25,
       "02 53 56 03 06", "<STX>SV<ETX><ACK>"},
      {"    12.327 rdr>host  06  |<ACK>|", true, Kind::FromReader, 12327, "06", "<ACK>"},
      // A '|' byte shows as itself inside the text.
      {"     1.000 rdr>host  7C 7C  ||||", true, Kind::FromReader, 1000, "7C 7C", "||"},
      {"     0.703 -- rs_PortClose", true, Kind::Note, 703, "", ""},
      {"", false, Kind::Note, 0, "", ""},
      {"     0.70 -- short stamp", false, Kind::Note, 0, "", ""},
      {"     x.000 -- no number", false, Kind::Note, 0, "", ""},
      {"     0.000 sideways  06  |<ACK>|", false, Kind::Note, 0, "", ""},
      {"     0.000 host>rdr  06  |<ACK>", false, Kind::Note, 0, "", ""},
      {"     0.000 host>rdr  06", false, Kind::Note, 0, "", ""},
      {"     0.000 host>rdr    |", false, Kind::Note, 0, "", ""},
  };
  for (const Case& c : cases) {
    const auto e = xtool::parse_trace_line(c.line);
    ASSERT_EQ(e.has_value(), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(e->kind, c.kind) << c.line;
    EXPECT_EQ(e->ms, c.ms) << c.line;
    EXPECT_EQ(e->hex, c.hex) << c.line;
    EXPECT_EQ(e->text, c.text) << c.line;
  }
}

TEST(TraceEntry, TheMonitorsLinesTakeTheTimeFromTheOpenAndTheGapFromTheStamps) {
  using std::chrono::milliseconds;
  xtool::MonitorFormat f;
  const auto open_read = std::chrono::system_clock::time_point(milliseconds(1700000000123));
  const std::string open = f.line("     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/x)", open_read);
  const std::string day = xtool::time_of_day(open_read);
  EXPECT_EQ(open, day + "            -- libxerv3com rs_PortOpen COM3 (/dev/x)");
  // The received line is read 100 ms after its stamp: its time is the stamp's.
  const std::string sent = f.line("     0.010 host>rdr  02 53 56 03 06  |<STX>SV<ETX><ACK>|",
                                  open_read + milliseconds(12));
  EXPECT_EQ(sent, xtool::time_of_day(open_read + milliseconds(10)) +
                      "    +0.010  PC → reader  02 53 56 03 06  |<STX>SV<ETX><ACK>|");
  const std::string answer =
      f.line("     0.045 rdr>host  06  |<ACK>|", open_read + milliseconds(150));
  EXPECT_EQ(answer, xtool::time_of_day(open_read + milliseconds(45)) +
                        "    +0.035  reader → PC  06  |<ACK>|");
  // A line not in the format is shown as it came, at the time it was read.
  EXPECT_EQ(f.line("garbage", open_read + milliseconds(200)),
            xtool::time_of_day(open_read + milliseconds(200)) + "          garbage");
  EXPECT_EQ(day.size(), 12u);
  EXPECT_EQ(day[2], ':');
  EXPECT_EQ(day[8], '.');
}

}  // namespace
