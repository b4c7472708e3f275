// Trace lines decoded one after the other: what a line before tells the next.
#include "trace_decoder.h"

#include <gtest/gtest.h>

namespace {

using namespace xtool::protocol;
using xtool::files::MeaningTexts;

TEST(TraceDecoder, ALibraryTraceLineByLine) {
  TraceDecoder d({}, MeaningTexts::english());
  const DecodedLine open = d.decode("     0.000 -- libxerv1 rs_PortOpen COM3 (/dev/xerv/COM3)");
  EXPECT_EQ(open.kind, DecodedLine::Kind::Note);
  EXPECT_EQ(open.note, "libxerv1 rs_PortOpen COM3 (/dev/xerv/COM3)");
  EXPECT_EQ(d.state().protocol, Protocol::Xerv1);
  // "h" is a command of XERV1 only.
  DecodedLine l = d.decode("     0.010 host>rdr  02 68 03 6B  |<STX>h<ETX>k|");
  EXPECT_EQ(l.kind, DecodedLine::Kind::Frame);
  EXPECT_EQ(l.time, "0.010");
  EXPECT_EQ(l.direction, Direction::ToReader);
  EXPECT_EQ(l.meaning.summary, "query shutter");
  l = d.decode("     0.120 rdr>host  02 68 31 03 5A  |<STX>h1<ETX>Z|");
  EXPECT_EQ(l.meaning.summary, "shutter: open while idle");
  EXPECT_TRUE(l.meaning.problems.empty());
  EXPECT_EQ(decoded_text(l),
            "     0.120 rdr>host  02 68 31 03 5A  |<STX>h1<ETX>Z|  shutter: open while idle");
  // Another port opened by libxerv3com: XERV3 from there on, and the command before is forgotten.
  d.decode("     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)");
  EXPECT_EQ(d.state().protocol, Protocol::Xerv3);
  EXPECT_EQ(d.state().last_command, "");
}

TEST(TraceDecoder, FollowsTheFrameFormatTheLibraryNotes) {
  TraceDecoder d({}, MeaningTexts::english());
  d.decode("     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)");
  d.decode("     0.001 -- rs_CommFormat_Set 1 3 2 2 00 00 00");
  // STX, CR LF, two hexadecimal digits and CR as the block check.
  DecodedLine l =
      d.decode("     0.100 rdr>host  02 53 53 31 0D 0A 33 36 0D  |<STX>SS1<CR><LF>36<CR>|");
  EXPECT_EQ(l.meaning.summary, "shutter: open while idle");
  EXPECT_TRUE(l.meaning.problems.empty()) << l.meaning.problems.front();
  EXPECT_EQ(d.state().format.separator_mode, 2);
  // A new open starts with the library's own format again.
  d.decode("     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)");
  EXPECT_EQ(d.state().format.end_mode, 4);
}

TEST(TraceDecoder, ReportSentAgainAndItsAck) {
  TraceDecoder d({}, MeaningTexts::english());
  d.decode("     0.577 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|");
  const DecodedLine again =
      d.decode("     0.877 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|");
  ASSERT_EQ(again.meaning.problems.size(), 1u);
  EXPECT_EQ(decoded_text(again),
            "     0.877 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|  event report: code 21"
            "  [! report sent again: the host's ACK did not come]");
  EXPECT_EQ(d.decode("     0.977 host>rdr  06  |<ACK>|").meaning.summary, "ACK of the report");
}

TEST(TraceDecoder, LinesThatAreNoTraceLines) {
  TraceDecoder d({}, MeaningTexts::english());
  for (const char* line : {"", "hello", "     0.010 host>rdr  0Z  |.|",
                           "  1.000 sideways  06  |<ACK>|", "     0.010 host>rdr  02 6  |.|"}) {
    const DecodedLine l = d.decode(line);
    EXPECT_EQ(l.kind, DecodedLine::Kind::Other) << line;
    EXPECT_EQ(decoded_text(l), line);
  }
  // The virtual reader's notice of a protocol change is followed too.
  d.decode("xerv-sim: protocol now XERV1");
  EXPECT_EQ(d.state().protocol, Protocol::Xerv1);
}

}  // namespace
