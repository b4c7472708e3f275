// The virtual reader keeps the protocol's spacing whatever its own thread's timing: a frame gap
// after the moment each write reached the line, before every frame, and a report's ACK wait
// counted from its actual write. Driven on a made-up clock, without threads or a line.
#include <gtest/gtest.h>

#include "engine.h"
#include "pty_reader.h"

namespace simtest {
namespace {

using namespace std::chrono_literals;
using xsim::Bytes;
using xsim::Engine;
using xsim::Time;

constexpr auto kGap = 250ms;
constexpr auto kAckWait = 1000ms;

class EngineTiming : public ::testing::Test {
 protected:
  static xsim::Timing timing() {
    xsim::Timing t;
    t.frame_gap = kGap;
    t.ack_timeout = kAckWait;
    return t;
  }
  // The writes due at `at`, each reaching the line `late` after it was taken.
  std::vector<Bytes> writes_at(Time at, std::chrono::milliseconds late = 0ms) {
    std::vector<Bytes> out;
    while (auto w = engine.take_next(at)) {
      out.push_back(*w);
      engine.written(at + late);
    }
    return out;
  }

  const Time t0 = xsim::Clock::now();
  Engine engine{xsim::ReaderState(xsim::Protocol::Xerv3, 101), timing(), t0};
};

// A command that came while a report waited for its ACK is answered when the ACK comes: at once
// when the ACK shows that the host took the report (it came the host's silence after the report
// reached the line), else a frame gap after the report (an ACK that crossed it: the host may not
// have taken it yet). Either way the gap counts from the write's real time, not its planned one.
TEST_F(EngineTiming, HeldBackCommandIsAnsweredOnlyWhenTheHostHasTakenTheReport) {
  const struct {
    const char* name;
    std::chrono::milliseconds ack_at;  // from t0; the report reaches the line at +40
    std::chrono::milliseconds answered_at;
  } cases[] = {
      {"an ACK that crossed the report", 100ms, 290ms},
      {"an ACK after the host took the report", 150ms, 150ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xsim::Engine e{xsim::ReaderState(xsim::Protocol::Xerv3, 101), timing(), t0};
    e.queue_report("AE12", t0);
    e.on_time(t0, false);
    ASSERT_TRUE(e.take_next(t0));
    e.written(t0 + 40ms);
    e.on_chunk(xtest::framed("SS"), t0 + 60ms);
    e.on_chunk(Bytes{0x06}, t0 + c.ack_at + timing().silence);
    EXPECT_FALSE(e.take_next(c.answered_at + t0 - 1ms));
    EXPECT_EQ(e.take_next(c.answered_at + t0 + timing().silence), xtest::framed("SS0"));
  }
}

// Two answers due at once go out a frame gap apart.
TEST_F(EngineTiming, EveryFrameWaitsItsGap) {
  engine.on_chunk(xtest::framed("SS"), t0);
  engine.on_chunk(xtest::framed("SS"), t0);
  EXPECT_EQ(writes_at(t0).size(), 1u);
  EXPECT_TRUE(writes_at(t0 + kGap - 1ms).empty());
  EXPECT_EQ(writes_at(t0 + kGap).size(), 1u);
}

// A report whose write reached the line late is sent again only an ACK wait after that write.
TEST_F(EngineTiming, AckWaitCountsFromTheActualWrite) {
  engine.queue_report("AE12", t0);
  engine.on_time(t0, false);
  ASSERT_EQ(writes_at(t0, 400ms).size(), 1u);
  engine.on_time(t0 + kAckWait + 399ms, false);
  EXPECT_TRUE(writes_at(t0 + kAckWait + 399ms).empty());
  engine.on_time(t0 + kAckWait + 400ms, false);
  EXPECT_EQ(writes_at(t0 + kAckWait + 400ms), std::vector<Bytes>{xtest::framed("AE12")});
}

// An ACK written right behind a command frame reaches the reader in the frame's chunk: the
// reader takes the command and does not see the ACK, and counts it.
TEST_F(EngineTiming, BytesBehindAHostFrameAreCounted) {
  engine.on_chunk(xtest::framed("VR"), t0);
  EXPECT_EQ(engine.bytes_behind_frames(), 0);
  Bytes glued = xtest::framed("VR");
  glued.push_back(0x06);
  engine.on_chunk(glued, t0 + 10ms);
  EXPECT_EQ(engine.bytes_behind_frames(), 1);
  EXPECT_EQ(writes_at(t0 + 10s).size(), 1u) << "both commands answered (one per gap)";
}

}  // namespace
}  // namespace simtest
