// The decoder against a table of frames of each protocol, framed by the libraries' own frame
// builder, with the summary, fields and problems each must give.
#include "frame_meaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_format.h"

namespace {

using namespace xtool::protocol;
using xtool::files::MeaningTexts;

// The frame the libraries send for `text` in the default format (STX, ETX, one-byte BCC).
std::vector<std::uint8_t> framed(std::string_view text) {
  // build_frame fills a fixed buffer, and f.length tells how many of its bytes are used. Only that
  // prefix is returned. A failed build is reported, but the case still runs.
  devlink::Frame f;
  devlink::FrameFormat format;
  EXPECT_TRUE(
      build_frame(format, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, f));
  return {f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(f.length)};
}

// Gives raw bytes with no framing, for lone control bytes and for deliberately broken frames.
std::vector<std::uint8_t> bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// One expected decoding. In the table, failure is set only for a refusal (NG), an error report
// (DH) and a card report that holds a track read error.
struct Case {
  Protocol protocol;
  Direction direction;
  std::string text;          // the frame's text, framed by the libraries' builder
  // This becomes LineState::last_command, which the decoder uses to tell which command a reply
  // answers.
  std::string last_command;  // what the host sent before
  std::string summary;
  Category category;
  // These are joined and compared as one text against fields_of. Order and count must match, and
  // an empty meaning still ends in ": ".
  std::vector<std::string> fields;  // "name=value: meaning" of each field
  bool failure = false;
};

constexpr auto X3 = Protocol::Xerv3;
constexpr auto X1 = Protocol::Xerv1;
// H is a frame from host to reader and R a frame from reader to host.
constexpr auto H = Direction::ToReader;
constexpr auto R = Direction::FromReader;
using enum Category;

// Builds one "name=value: meaning\n" line per field, the same shape the test builds from
// Case::fields.
std::string fields_of(const FrameMeaning& m) {
  std::string out;
  for (const Field& f : m.fields) out += f.name + "=" + f.value + ": " + f.meaning + "\n";
  return out;
}

// Literals are split before a character after "\x1f" because a hex escape would otherwise swallow
// following hex digits like "5". The IC rows give an explicit length because they hold a NUL byte.
// In card reports, each US-separated field starts with a status digit: "0ABC" is read with 3
// characters, while "3" is read error 3, which makes the row a failure.
const Case kCases[] = {
    // XERV3: card commands and their answers
    {X3, H, "CRC", "", "read card", Command, {"mode=C: "}},
    {X3, H, "CRF101", "", "read card", Command, {"mode=F: ", "tracks=101: tracks 1, 3"}},
    {X3, H, "CRA01", "", "read card", Command, {"mode=A: ", "parameters=01: "}},
    {X3,
     H,
     "CRA01123",
     "",
     "read card",
     Command,
     {"mode=A: ", "parameters=01: ", "position=123: "}},
    {X3,
     H,
     "CWA\x1f"
     "5678\x1f",
     "",
     "write card",
     Command,
     {"mode=A: ", "track field 1=: empty", "track field 2=5678: 4 characters",
      "track field 3=: empty"}},
    {X3, H, "PES9", "", "eject card", Command, {"how=S9: "}},
    {X3, H, "PP", "", "prohibit operation", Command, {}},
    {X3, H, "PR", "", "reset", Command, {}},
    {X3, H, "PR1", "", "reset and change the protocol to XERV1", Command, {}},
    {X3, H, "PSC", "", "status check", Command, {"kind=C: "}},
    {X3, H, "PT0", "", "read the DIP switches", Command, {}},
    {X3, H, "PO010110", "", "output port control", Command, {"outputs=010110: "}},
    {X3, H, "VR", "", "version query", Command, {}},
    {X3, H, "ST", "", "connection model query", Command, {}},
    {X3,
     R,
     "PSC000000000000",
     "PSC",
     "answer to status check",
     Reply,
     {"kind=C: ", "status=000000000000: the reader's own characters"}},
    {X3,
     R,
     "PT0001010000",
     "PT0",
     "answer to DIP switch read",
     Reply,
     {"test=0: ", "DIP switches=01010000: switches 1 to 8, as the reader gives them"}},
    {X3,
     R,
     "VRKVX3  V1.00 2026",
     "VR",
     "answer to version query: KVX3  V1.00 2026",
     Reply,
     {"version=KVX3  V1.00 2026: "}},
    {X3,
     R,
     "ST0101",
     "ST",
     "answer to connection model query",
     Reply,
     {"data=0101: the reader's own characters"}},
    // Settings: set, query and answer, with the settings' own meanings
    {X3,
     H,
     "SJ20A80",
     "",
     "set transmission range, track 2: characters 10 to 128",
     Command,
     {"track=2: ", "range=0A80: characters 10 to 128"}},
    {X3, H, "SJ2", "", "query transmission range, track 2", Command, {"track=2: "}},
    {X3,
     R,
     "SJ20A80",
     "SJ2",
     "transmission range, track 2: characters 10 to 128",
     Reply,
     {"track=2: ", "range=0A80: characters 10 to 128"}},
    {X3, H, "SS", "", "query shutter", Command, {}},
    {X3, H, "SS1", "", "set shutter: open while idle", Command, {"value=1: open while idle"}},
    {X3, R, "SS1", "SS", "shutter: open while idle", Reply, {"value=1: open while idle"}},
    {X3,
     R,
     "SD1101035",
     "SR",
     "reader line settings (SD): 8 data bits, even parity, 1 stop bit, "
     "9600 baud, CTS monitoring off, 3 report retries, 5 s time-out",
     Reply,
     {"value=1101035: 8 data bits, even parity, 1 stop bit, 9600 baud, CTS monitoring off, 3 "
      "report retries, 5 s time-out"}},
    {X3, R, "SF0", "SM", "write mode (SF): write only", Reply, {"value=0: write only"}},
    // Refusals and the reader's reports
    {X3,
     R,
     "NG105",
     "SS5",
     "refused: code 105",
     Reply,
     {"code=105: the reader's refusal code 105; the command returns 105"},
     true},
    {X3,
     R,
     "AE21",
     "",
     "event report: code 21",
     Report,
     {"code=21: event 21, the reader's own code"}},
    {X3,
     R,
     "DH05",
     "",
     "error report: code 5",
     Report,
     {"code=05: error 5, the reader's own code"},
     true},
    {X3,
     R,
     "CRC0ABC\x1f"
     "0123\x1f"
     "3",
     "CRC",
     "card report",
     Report,
     {"character after the letters=C: ", "track field 1=0ABC: read, 3 characters",
      "track field 2=0123: read, 3 characters", "track field 3=3: read error 3"},
     true},
    {X3,
     R,
     "CRC\x1f\x1f"
     "0XYZ",
     "CRC",
     "card report",
     Report,
     {"character after the letters=C: ", "track field 1=: not in the report",
      "track field 2=: not in the report", "track field 3=0XYZ: read, 3 characters"}},
    {X3,
     R,
     "CWA\x1f"
     "0\x1f",
     "CWA",
     "write result report",
     Report,
     {"character after the letters=A: ", "track field 1=: not in the report",
      "track field 2=0: written", "track field 3=: not in the report"}},
    // IC card and EEPROM
    {X3, H, "IU", "", "set the card for IC use", Command, {}},
    {X3,
     H,
     std::string("IP\x00\x03\x80\x01\x02", 7),
     "",
     "send data to the IC card",
     Command,
     {"length=00 03: 3 bytes", "block=80 01 02: 3 bytes"}},
    {X3,
     R,
     std::string("ID\x00\x02\x3B\x90", 6),
     "IN",
     "IC card data",
     Reply,
     {"length=00 02: 2 bytes", "block=3B 90: 2 bytes"}},
    {X3, H, "EOABCDEF", "", "open the EEPROM", Command, {"access code=ABCDEF: "}},
    {X3, H, "ER3A", "", "read the EEPROM", Command, {"address=3A: row 3, byte 10 (address 3Ah)"}},
    {X3, H, "ER3*", "", "read the EEPROM", Command, {"address=3*: row 3"}},
    {X3,
     H,
     "EW3A0F",
     "",
     "write the EEPROM",
     Command,
     {"address=3A: row 3, byte 10 (address 3Ah)", "data=0F: 1 byte(s) in hexadecimal"}},
    {X3,
     R,
     "ER3A0F",
     "ER3A",
     "EEPROM data",
     Reply,
     {"address=3A: row 3, byte 10 (address 3Ah)", "data=0F: 1 byte(s) in hexadecimal"}},
    // XERV1
    {X1, H, "1", "", "read card", Command, {}},
    {X1, H, "113", "", "read card", Command, {"tracks=13: tracks 1, 3"}},
    {X1, H, "2", "", "read card and hold it", Command, {}},
    {X1, H, "3ABC", "", "write card", Command, {"track field 1=ABC: 3 characters"}},
    {X1, H, ":0123456789", "", "data return check", Command, {"data=0123456789: "}},
    {X1, R, "J0123456789", ":0123456789", "data returned", Reply, {"data=0123456789: "}},
    {X1, H, ";", "", "eject card", Command, {}},
    {X1, H, ">", "", "eject card (second way)", Command, {}},
    {X1, H, "<0", "", "reset and change the protocol to XERV3", Command, {}},
    {X1, H, "=", "", "status check", Command, {}},
    {X1,
     R,
     "M012",
     "=",
     "answer to status check",
     Reply,
     {"data=012: the reader's own characters"}},
    {X1, H, "h", "", "query shutter", Command, {}},
    {X1, R, "h0", "h", "shutter: closed while idle", Reply, {"value=0: closed while idle"}},
    {X1,
     H,
     "e1FF",
     "",
     "set power on/off operation: card inside at power-on: ejected to the "
     "front; ejects to the front; at power-off: eject to the front",
     Command,
     {"value=1FF: card inside at power-on: ejected to the front; ejects to the front; at "
      "power-off: eject to the front"}},
    {X1,
     R,
     "f1400",
     "f",
     "reader frame format: start STX, end ETX, block check none, "
     "separator US",
     Reply,
     {"value=1400: start STX, end ETX, block check none, separator US"}},
    {X1, H, "j", "", "query track information", Command, {}},
    {X1, H, "k0", "", "read the DIP switches", Command, {}},
    {X1,
     R,
     "A0ABC\x1f"
     "0123\x1f"
     "0XYZ",
     "1",
     "card report",
     Report,
     {"track field 1=0ABC: read, 3 characters", "track field 2=0123: read, 3 characters",
      "track field 3=0XYZ: read, 3 characters"}},
    {X1, R, "C0", "3ABC", "write result report", Report, {"track field 1=0: written"}},
    {X1, H, "s**", "", "read the EEPROM", Command, {"address=**: the whole EEPROM"}},
    {X1,
     R,
     "VRKVX1  V2.00 2025",
     "VR",
     "answer to version query: KVX1  V2.00 2025",
     Reply,
     {"version=KVX1  V2.00 2025: "}},
};

TEST(FrameMeaning, TableOfFramesOfBothProtocols) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A fresh state per row, so nothing from an earlier row changes the meaning of this one.
    LineState state;
    state.protocol = c.protocol;
    state.last_command = c.last_command;
    const FrameMeaning m =
        decode_frame(framed(c.text), c.direction, state, MeaningTexts::english());
    EXPECT_EQ(m.summary, c.summary);
    EXPECT_EQ(m.category, c.category);
    std::string want;
    for (const std::string& f : c.fields) want += f + "\n";
    EXPECT_EQ(fields_of(m), want);
    // The streamed front() is evaluated only when the check fails, which is when problems holds at
    // least one entry.
    EXPECT_TRUE(m.problems.empty()) << m.problems.front();
    EXPECT_EQ(m.failure, c.failure);
  }
}

// A lone control byte is read by direction, protocol and state. ACK (06h) from the reader means
// "taken", and from the host it means "host ACK". NAK (15h) is a failure. DLE (10h) is "taken" in
// XERV3 but a refusal with result 907 in XERV1. Once report_waits is set, a host ACK belongs to
// the report.
TEST(FrameMeaning, ControlBytesByDirectionAndProtocol) {
  const auto& en = MeaningTexts::english();
  LineState s;
  EXPECT_EQ(decode_frame(bytes("\x06"), R, s, en).summary, "ACK: command taken");
  EXPECT_EQ(decode_frame(bytes("\x06"), H, s, en).summary, "ACK from the host");
  const FrameMeaning nak = decode_frame(bytes("\x15"), R, s, en);
  EXPECT_EQ(nak.summary, "NAK: resend");
  EXPECT_TRUE(nak.failure);
  EXPECT_EQ(decode_frame(bytes("\x10"), R, s, en).summary, "DLE: command taken");
  s.report_waits = true;
  const FrameMeaning ack = decode_frame(bytes("\x06"), H, s, en);
  EXPECT_EQ(ack.summary, "ACK of the report");
  EXPECT_EQ(ack.category, Report);
  LineState x1;
  x1.protocol = X1;
  const FrameMeaning dle = decode_frame(bytes("\x10"), R, x1, en);
  EXPECT_EQ(dle.summary, "DLE: command refused (result 907)");
  EXPECT_TRUE(dle.failure);
  // An XERV1 reader answers a reset with its control byte and one more.
  x1.last_command = "<";
  // With "<" as the last command, the two bytes 06h 0Dh are taken as a single ACK.
  EXPECT_EQ(decode_frame(bytes("\x06\x0D"), R, x1, en).summary, "ACK: command taken");
  // State s still has report_waits set, but that only affects host ACKs. A reader byte such as 41h
  // that is no control byte gives Unknown and one problem.
  const FrameMeaning odd = decode_frame(bytes("\x41"), R, s, en);
  EXPECT_EQ(odd.category, Unknown);
  ASSERT_EQ(odd.problems.size(), 1u);
  EXPECT_EQ(odd.problems[0], "single byte 41h is no control answer");
}

TEST(FrameMeaning, OtherFrameFormats) {
  const auto& en = MeaningTexts::english();
  LineState s;
  // Two hexadecimal digits and CR as the block check, CR LF as the end code.
  s.format.start_mode = 1;
  s.format.end_mode = 3;
  s.format.bcc_mode = 2;
  // The block check covers the text and end code but not STX. 'S' ^ 'S' ^ '1' = 0x31, then ^ CR =
  // 0x3C, then ^ LF = 0x36, sent as "36" followed by CR.
  FrameMeaning m = decode_frame(bytes("\x02SS1\r\n"
                                      "36\r"),
                                R, s, en);
  EXPECT_EQ(m.summary, "shutter: open while idle");
  EXPECT_TRUE(m.problems.empty());
  // With that block check an ACK may come with a CR.
  EXPECT_EQ(decode_frame(bytes("\x06\r"), R, s, en).summary, "ACK: command taken");
  // No start code, CR as the end code, no block check.
  s.format = LineFormat{};
  s.format.start_mode = 0;
  s.format.end_mode = 1;
  s.format.end_code = 0x0D;
  s.format.bcc_mode = 0;
  m = decode_frame(bytes("SV2\r"), R, s, en);
  EXPECT_EQ(m.summary, "buzzer volume: high");
  EXPECT_TRUE(m.problems.empty());
  // A user separator splits the card data.
  s.format = LineFormat::from_codes({"1", "4", "1", "1", "00", "00", "2C"});
  EXPECT_EQ(s.format.separator, ',');
  m = decode_frame(framed("CRC0AB,0CD"), R, s, en);
  ASSERT_EQ(m.fields.size(), 3u);
  EXPECT_EQ(m.fields[2].value, "0CD");
}

// With the connection model known, a card report's fields are named by their tracks, as the
// libraries split them.
TEST(FrameMeaning, TracksNamedByTheConnectionModel) {
  // model is the connection model as LineState stores it. read is the read command that came
  // before, whose track selection can decide which tracks a report holds.
  struct Layout {
    Protocol protocol;
    int model;
    int separator_mode;
    std::string read;  // the read command before
    std::string data;  // the report's text
    std::vector<std::string> names;
  };
  // model 3 names its single field before the US "track field 1" and the next "track 2". The read
  // command's selection, "101" or XERV1's "13", picks tracks 1 and 3 out of three. Models 999 and
  // -1 keep the generic names.
  const Layout layouts[] = {
      {X3,
       101,
       0,
       "CRC",
       "CRC0AB\x1f"
       "0CD\x1f"
       "0EF",
       {"track 1", "track 2", "track 3"}},
      {X3,
       3,
       0,
       "CRC",
       "CRC\x1f"
       "0CD",
       {"track field 1", "track 2"}},
      {X3,
       7,
       0,
       "CRC",
       "CRC0A\x1f"
       "0B\x1f"
       "0C\x1f"
       "0D",
       {"track 1", "track 2", "track 3", "track 4"}},
      {X3,
       101,
       2,
       "CRC101",
       "CRC0AB\x1f"
       "0EF",
       {"track 1", "track 3"}},
      {X3,
       6,
       3,
       "CRF011",
       "CRF0CD\x1f"
       "0EF",
       {"track 2", "track 3"}},
      {X3, 999, 0, "CRC", "CRC0AB", {"track field 1"}},
      {X1, 103, 0, "1", "A0CD", {"track 2"}},
      {X1,
       0,
       2,
       "113",
       "A0AB\x1f"
       "0EF",
       {"track 1", "track 3"}},
      {X1,
       -1,
       0,
       "1",
       "A0AB\x1f"
       "0EF",
       {"track field 1", "track field 2"}},
  };
  // Only fields whose names start with "track" are compared, which leaves out the character after
  // the letters.
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.data);
    LineState s;
    s.protocol = l.protocol;
    s.model = l.model;
    s.format.separator_mode = l.separator_mode;
    s.last_command = l.read;
    const FrameMeaning m = decode_frame(framed(l.data), R, s, MeaningTexts::english());
    std::vector<std::string> names;
    for (const Field& f : m.fields) {
      if (f.name.starts_with("track")) names.push_back(f.name);
    }
    EXPECT_EQ(names, l.names);
    EXPECT_TRUE(m.problems.empty());
  }
  // Write results follow the write layouts.
  LineState s;
  // With model 4, "CWA" US US "0" gives four fields: 'A' and then three track fields. The last
  // field, "0", is track 3 and means written.
  s.model = 4;
  const FrameMeaning m = decode_frame(framed("CWA\x1f\x1f"
                                             "0"),
                                      R, s, MeaningTexts::english());
  ASSERT_EQ(m.fields.size(), 4u);
  EXPECT_EQ(m.fields[3].name, "track 3");
  EXPECT_EQ(m.fields[3].meaning, "written");
}

// Every problem mark, each on a frame that has it.
struct ProblemCase {
  // bytes is raw so that broken frames can be given. Every row must produce exactly one problem.
  Protocol protocol;
  Direction direction;
  std::vector<std::uint8_t> bytes;
  std::string last_command;
  std::string problem;
};

// Puts stray bytes before the start code and after the block check of a framed text.
std::vector<std::uint8_t> with(std::vector<std::uint8_t> b, std::string_view before,
                               std::string_view after) {
  b.insert(b.begin(), before.begin(), before.end());
  b.insert(b.end(), after.begin(), after.end());
  return b;
}

TEST(FrameMeaning, EveryProblemMark) {
  std::vector<std::uint8_t> bad_bcc = framed("SS1");
  // The block check of "SS1" is 'S' ^ 'S' ^ '1' ^ ETX = 0x32. XOR 0x55 makes it 0x67, and the
  // message prints both numbers in hex.
  bad_bcc.back() ^= 0x55;
  // The "SR1101035" row is a well-formed answer, but to another command than the "SS" that was
  // sent. "J1123456789" returns different data than was sent, which gives result 908. The rows
  // built with bytes() lack a start or an end code.
  const ProblemCase cases[] = {
      {X3, R, bad_bcc, "SS",
       "block check failed: 67 received, 32 expected (the libraries drop the frame)"},
      {X3, H, framed("XY12"), "", "unknown letters XY"},
      {X3, R, framed("ZZ12"), "SS", "unknown letters ZZ"},
      {X1, R, framed("Q12"), "h", "unknown letters Q"},
      {X3, R, framed("SR1101035"), "SS",
       "an answer that belongs to another command (the host last sent: shutter)"},
      {X1, R, framed("h1"), "b",
       "an answer that belongs to another command (the host last sent: buzzer volume)"},
      {X3, H, framed("SS7"), "", "value out of range: value 7"},
      {X3, R, framed("SP2F0"), "SP", "value out of range: value 2F0"},
      {X3, H, framed("SJ5"), "", "value out of range: track 5"},
      {X3, H, framed("SJ20G80"), "", "value out of range: range 0G80"},
      {X3, R, framed("NG1A5"), "SS1", "value out of range: code 1A5"},
      {X3, R, framed("AE2"), "", "code: 1 characters where 2 belong"},
      {X3, H, framed("PEF2"), "", "value out of range: how F2"},
      {X3, H, framed("PO0101"), "", "outputs: 4 characters where 6 belong"},
      {X3, H, framed("EW**00"), "", "value out of range: address **"},
      {X3, H, framed("EW3A0f"), "", "value out of range: data 0f"},
      {X3, R, framed("ER3B0F"), "ER3A", "the answer is for address 3B, the host asked for 3A"},
      {X3, R, framed("VR1.00"), "VR", "version: 4 characters where 16 belong"},
      {X3, R, framed(std::string("ID\x00\x05\x3B", 5)), "IN",
       "the length says 5 bytes, the block holds 1"},
      {X1, R, framed("J1123456789"), ":0123456789",
       "differs from what was sent (0123456789): result 908"},
      {X3, R, framed("SQ"), "", "the libraries do not decode this answer: result 909"},
      {X3, H, framed("PP1"), "", "characters that do not belong: 1"},
      {X3, R, bytes("SS1\x03\x32"), "SS", "no start code: not a frame"},
      {X3, R, bytes("\x02SS1"), "SS", "no end code: not a whole frame"},
      {X3, R, with(framed("SS1"), "\x7f", ""), "SS", "1 byte(s) before the start code"},
      {X3, R, with(framed("SS1"), "", "\x06"), "SS", "1 byte(s) after the block check"},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.problem);
    LineState s;
    s.protocol = c.protocol;
    s.last_command = c.last_command;
    const FrameMeaning m = decode_frame(c.bytes, c.direction, s, MeaningTexts::english());
    // An ASSERT inside the loop ends the whole test at the first bad row, so the rows after it are
    // not checked.
    ASSERT_EQ(m.problems.size(), 1u)
        << (m.problems.empty() ? "" : m.problems[0]) << " " << m.summary;
    EXPECT_EQ(m.problems[0], c.problem);
  }
  // A report that comes again while the host's ACK of it has not come.
  for (const auto& [protocol, text] : {std::pair{X3, "AE21"}, std::pair{X1, "A0ABC"}}) {
    // The same report text arriving while report_waits is still set counts as a resend and is
    // marked as one problem, in both protocols.
    LineState s;
    s.protocol = protocol;
    s.report_waits = true;
    s.last_report = text;
    const FrameMeaning m = decode_frame(framed(text), R, s, MeaningTexts::english());
    ASSERT_EQ(m.problems.size(), 1u) << text;
    EXPECT_EQ(m.problems[0], "report sent again: the host's ACK did not come");
  }
}

TEST(FrameMeaning, FollowingTheLine) {
  const auto& en = MeaningTexts::english();
  LineState s;
  // Each step decodes a frame and then lets follow_frame update the state, as a monitor following
  // the line would.
  auto step = [&](std::vector<std::uint8_t> b, Direction d) {
    const FrameMeaning m = decode_frame(b, d, s, en);
    follow_frame(b, d, m, s);
    return m;
  };
  step(framed("SS"), H);
  EXPECT_EQ(s.last_command, "SS");
  EXPECT_TRUE(step(framed("SS1"), R).problems.empty());
  // The report waits for its ACK; once acknowledged, the same report again is a new one.
  EXPECT_TRUE(step(framed("AE21"), R).problems.empty());
  EXPECT_TRUE(s.report_waits);
  EXPECT_EQ(step(bytes("\x06"), H).summary, "ACK of the report");
  // The host ACK clears report_waits. So the next "AE21" is a new report, and only the one after
  // it, still unacknowledged, is marked.
  EXPECT_FALSE(s.report_waits);
  EXPECT_TRUE(step(framed("AE21"), R).problems.empty());
  EXPECT_EQ(step(framed("AE21"), R).problems.size(), 1u);
}

}  // namespace
