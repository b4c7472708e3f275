// Taking apart units that hold several frames and control answers.
#include "unit_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire_bytes.h"

namespace {

using devlink::FrameFormat;
using xtest::Bytes;
using xtest::framed;

const Bytes kAck{0x06};
const Bytes kNak{0x15};

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The pieces as their bytes, or nothing when the unit is not cut.
std::vector<Bytes> cut(const FrameFormat& f, const Bytes& unit, bool whole_stays = false) {
  devlink::UnitPieces pieces;
  std::vector<Bytes> out;
  if (!devlink::cut_unit(f, unit, pieces, whole_stays)) {
    EXPECT_EQ(pieces.count, 0u);
    return out;
  }
  std::size_t next = 0;
  for (const devlink::UnitPiece& p : pieces.view()) {
    EXPECT_EQ(p.begin, next) << "pieces follow each other";
    EXPECT_EQ(p.control, p.length <= 2);
    out.emplace_back(unit.begin() + p.begin, unit.begin() + p.begin + p.length);
    next = p.begin + p.length;
  }
  EXPECT_EQ(next, unit.size()) << "pieces cover the unit";
  return out;
}

FrameFormat bcc2() {
  FrameFormat f;
  f.set_end(3, 0);
  f.set_bcc(2);
  return f;
}

// An IC answer whose binary data holds a whole default frame: start code, text, end code and
// the right block check.
Bytes ic_answer_with_a_frame_inside() {
  const Bytes inner = framed("AE12");
  std::string text = "ID";
  text += static_cast<char>(0);
  text += static_cast<char>(inner.size() + 1);
  text.append(inner.begin(), inner.end());
  text += '\x03';
  return framed(text);
}

struct CutCase {
  const char* name;
  FrameFormat format;
  Bytes unit;
  std::vector<Bytes> pieces;  // empty: not cut
  bool whole_stays = false;   // a binary reply that passes whole
};

TEST(UnitPieces, CutsOnlyWhereEveryPiecePasses) {
  const FrameFormat def;
  const Bytes event = framed("AE12");
  const Bytes answer = framed("VR1.23    20261210");
  const Bytes bad_bcc{0x02, 'A', 'E', '1', '2', 0x03, 0x00};
  FrameFormat no_bcc;
  no_bcc.set_bcc(0);
  FrameFormat no_start;
  no_start.set_start(0, 0);
  FrameFormat no_end;
  no_end.set_end(0, 0);
  const CutCase cases[] = {
      {"event + answer", def, join({event, answer}), {event, answer}},
      {"answer + event", def, join({answer, event}), {answer, event}},
      {"ACK + event", def, join({kAck, event}), {kAck, event}},
      {"event + ACK", def, join({event, kAck}), {event, kAck}},
      {"NAK ACK + answer + ACK", def, join({kNak, kAck, answer, kAck}),
       {kNak, kAck, answer, kAck}},
      // Three frames pass as one: the block checks of the first two cancel out.
      {"two reports and an answer", def, join({event, framed("DH34"), answer}),
       {event, framed("DH34"), answer}},
      {"ACK, three frames passing as one, ACK", def,
       join({kAck, event, framed("DH34"), answer, kAck}),
       {kAck, event, framed("DH34"), answer, kAck}},
      {"a binary reply passing whole, between ACKs", def,
       join({kAck, event, framed("DH34"), answer, kAck}),
       {kAck, join({event, framed("DH34"), answer}), kAck}, true},
      {"a report and its resend", def, join({event, event}), {event, event}},
      {"block check mode 2 with CRs", bcc2(),
       join({Bytes{0x06, 0x0D}, framed("AE12", bcc2()), framed("VR1", bcc2())}),
       {Bytes{0x06, 0x0D}, framed("AE12", bcc2()), framed("VR1", bcc2())}},
      // Never cut:
      {"one frame", def, answer, {}},
      {"binary data that holds a frame", def, ic_answer_with_a_frame_inside(), {}, true},
      {"the same read as text", def, ic_answer_with_a_frame_inside(), {}},
      {"control answers alone", def, join({kAck, kAck}), {}},
      {"a piece that fails", def, join({bad_bcc, answer}), {}},
      {"junk before a frame", def, join({Bytes{'x'}, answer}), {}},
      {"junk between frames", def, join({event, Bytes{'x'}, answer}), {}},
      {"junk after a frame", def, join({answer, Bytes{'x', 0x06}}), {}},
      {"no block check", no_bcc, join({framed("AE12", no_bcc), framed("VR1", no_bcc)}), {}},
      {"no start code", no_start, join({framed("AE12", no_start), framed("VR1", no_start)}), {}},
      {"no end code", no_end, join({framed("AE12", no_end), framed("VR1", no_end)}), {}},
  };
  for (const CutCase& c : cases)
    EXPECT_EQ(cut(c.format, c.unit, c.whole_stays), c.pieces) << c.name;
}

TEST(UnitPieces, AFrameTakesTheFirstEndThatLetsTheRestBeCut) {
  // The answer's data holds an end code and a byte equal to the block check up to it, so the
  // first candidate end of the first frame leaves bytes that are no piece: the cut goes on to
  // the real end.
  const Bytes tricky = framed(std::string("VRab\x03") + static_cast<char>('V' ^ 'R' ^ 'a' ^ 'b' ^ 3) +
                              "cd");
  const Bytes event = framed("AE12");
  EXPECT_EQ(cut({}, join({tricky, event})), (std::vector<Bytes>{tricky, event}));
}

TEST(UnitPieces, LongUnitsAreCutUpToTheUnitSize) {
  // Frames that arrived together may hold more than one frame's 404 bytes.
  std::vector<Bytes> frames;
  Bytes unit;
  for (int i = 0; i < 6; ++i) {
    frames.push_back(framed("VR" + std::string(200, static_cast<char>('a' + i))));
    unit.insert(unit.end(), frames.back().begin(), frames.back().end());
  }
  EXPECT_EQ(cut({}, unit), frames);
  EXPECT_TRUE(cut({}, framed(std::string(500, 'Z'))).empty()) << "a frame over 404 bytes";
}

}  // namespace
