// The DLL against the virtual reader under Wine: the round trip, every line setting, frames that
// arrive together, and a device that hangs up and comes back. (NAK, silence and the answers of
// other commands, late or while one waits, are the Linux suites' tests/link, lib3 and lib1, which
// run under Wine too.)
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "library.h"
#include "sim_control.h"

namespace xwine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr char kVersion[] = "WINE TEST 251213";  // the reader's 16 version characters
constexpr std::int32_t kStatusCardData = 1;

struct Call {
  int result = 0;
  std::string out;
};

Call version() {
  char out[17] = {};
  const int r = ProgVersion_Read(out);
  return {r, out};
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim(std::string("protocol ") + Library::kProtocol + "\nversion \"" + kVersion +
                    "\"\nremove\ntrace on"));
    ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  }
  void TearDown() override { rs_PortClose(); }

  static void expect_works() {
    const Call c = version();
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.out, kVersion);
  }

  // A version query that the reader leaves unanswered, while the reader is made to send `lines`
  // once the query has reached it.
  static Call version_while(const std::string& lines) {
    const std::size_t before = host_lines();
    EXPECT_TRUE(sim("silent 1"));
    auto call = std::async(std::launch::async, [] { return version(); });
    EXPECT_TRUE(sim_wait("host>rdr", before + 1)) << "the query reached the reader";
    EXPECT_TRUE(sim(lines));
    return call.get();
  }

  static std::int32_t wait_for_status(std::int32_t bits) {
    std::int32_t status = 0;
    for (const auto end = Clock::now() + 5s; Clock::now() < end;) {
      EXPECT_EQ(GetStatus(&status), 0);
      if ((status & bits) != 0) break;
      std::this_thread::sleep_for(10ms);
    }
    return status;
  }

  static std::array<std::string, 3> tracks() {
    std::array<std::string, 3> out;
    int32_t (*const getters[3])(int32_t*, char*) = {GetTrk1Data, GetTrk2Data, GetTrk3Data};
    for (std::size_t k = 0; k < 3; ++k) {
      char data[111] = {};
      int32_t length = -1;
      EXPECT_EQ(getters[k](&length, data), 0);
      out[k] = std::string(data, static_cast<std::size_t>(length < 0 ? 0 : length));
    }
    return out;
  }
};

TEST_F(LinkTest, RoundTrip) {
  expect_works();
}

// Every line setting the libraries offer goes through the DCB (under Wine a pseudo-terminal cannot
// hold data bits or parity, and those then count as applied); the link works after each.
TEST_F(LinkTest, LineSettingsApply) {
  for (const char* bits : {"0", "1"})
    for (const char* parity : {"0", "1", "2"})
      for (const char* stop : {"0", "1"}) {
        ASSERT_EQ(rs_CommSettings("1", bits, parity, stop), 0) << bits << parity << stop;
        expect_works();
      }
  EXPECT_EQ(rs_CommSettings("4", "1", "0", "0"), 902);
}

// A card report and the version answer in one write: the query gets its answer, the report is
// stored and acknowledged once.
TEST_F(LinkTest, FramesThatArriveTogether) {
  const std::uint32_t model = 101;
  ASSERT_EQ(Connection_Model_Setup(&model), 0);
  ASSERT_TRUE(sim("card \"WINE^ONE\" \"1234=5678\" \"0987\""));
  ASSERT_EQ(Library::read_card(), 0);
  ASSERT_NE(wait_for_status(kStatusCardData) & kStatusCardData, 0);
  const std::string card_report = last_frame_sent();
  std::array<int32_t, 4> r{}, l{};
  ASSERT_EQ(GetCard_Result(&r[0], &r[1], &r[2], &r[3], &l[0], &l[1], &l[2], &l[3]), 0);
  const auto first = tracks();
  EXPECT_EQ(first[0], "WINE^ONE");
  EXPECT_EQ(first[1], "1234=5678");
  expect_works();
  const std::string version_answer = last_frame_sent();

  const std::size_t acks = sim_count("host>rdr  06");
  const Call c = version_while("garbage " + card_report + " " + version_answer);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.out, kVersion);
  ASSERT_NE(wait_for_status(kStatusCardData) & kStatusCardData, 0);
  ASSERT_EQ(GetCard_Result(&r[0], &r[1], &r[2], &r[3], &l[0], &l[1], &l[2], &l[3]), 0);
  EXPECT_EQ(tracks(), first);
  EXPECT_TRUE(sim_wait("host>rdr  06", acks + 1));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(sim_count("host>rdr  06"), acks + 1);
}

// The device goes away: commands give -1 (not 904: the hang-up is seen), and after it is back a
// new open works. A query that waits for its answer when it happens ends with -1 at once: the
// receiving side sees the hang-up, not only the next write.
TEST_F(LinkTest, HangUpAndComeBack) {
  EXPECT_EQ(version_while("hangup").result, -1);
  EXPECT_EQ(rs_PortClose(), 0);
  ASSERT_TRUE(sim("reconnect"));
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  expect_works();

  ASSERT_TRUE(sim("hangup"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(version().result, -1);
  EXPECT_EQ(rs_PortClose(), 0);
  ASSERT_TRUE(sim("reconnect"));
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  expect_works();
}

}  // namespace
}  // namespace xwine
