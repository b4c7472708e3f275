// libxerv3com under the faults of the virtual reader: the cases both libraries share, and the
// event and error reports that only an XERV3 reader sends.
#include "xerv/xerv3com.h"

// The shared cases need the library's header first.
#include "faults_common.h"
#include "glued_frames.h"

namespace xfaults {

struct Xerv3com {
  static constexpr xsim::Protocol kProtocol = xsim::Protocol::Xerv3;
  static constexpr milliseconds kTimeout{3000};
  static int read_card() { return MagCard_Read("C", nullptr); }
  static constexpr const char* kCardReport = "CR0";
  static constexpr const char* kWriteReport = "CW0";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Xerv3com, FaultsTest, Xerv3com);
INSTANTIATE_TYPED_TEST_SUITE_P(Xerv3com, GluedFramesTest, Xerv3com);

namespace {

using Faults3 = FaultsTest<Xerv3com>;

// Reports that come while a command waits are stored and acknowledged; they do not end the wait.
TEST_F(Faults3, ReportsDuringAnUnansweredCommand) {
  const Call c = version_while([&] {
    reader.send_event(12);
    reader.send_error(34);
  });
  EXPECT_EQ(c.result, 904);
  EXPECT_GE(ms(c.took), Xerv3com::kTimeout.count() - 20);
  EXPECT_EQ(reader.acknowledged_reports(), 2);
  std::int32_t e[3] = {-1, -1, -1};
  ASSERT_EQ(GetEvent_Status(&e[0], &e[1], &e[2]), 0);
  EXPECT_EQ(std::vector<std::int32_t>(e, e + 3), (std::vector<std::int32_t>{12, 0, 0}));
  ASSERT_EQ(GetError_Status(&e[0], &e[1], &e[2]), 0);
  EXPECT_EQ(std::vector<std::int32_t>(e, e + 3), (std::vector<std::int32_t>{34, 0, 0}));
  expect_works();
}

// An event spoilt on the line comes again and is stored once.
TEST_F(Faults3, SpoiltEventIsStoredOnce) {
  reader.bad_bcc_next();
  reader.send_event(7);
  ASSERT_NE(wait_for_status(4, 3s) & 4, 0);
  EXPECT_TRUE(reader.wait_idle(2s));
  std::int32_t e[3] = {-1, -1, -1};
  ASSERT_EQ(GetEvent_Status(&e[0], &e[1], &e[2]), 0);
  EXPECT_EQ(std::vector<std::int32_t>(e, e + 3), (std::vector<std::int32_t>{7, 0, 0}));
  EXPECT_EQ(reader.abandoned_reports(), 0);
}

// A frame that fails its check while a command waits is dropped at once: the event query, from
// another thread than the command's, does not wait for it.
TEST_F(Faults3, EventQueryDoesNotWaitForAFailedFrame) {
  Clock::duration query_took{};
  const Call c = version_while([&] {
    reader.send_garbage(junk_inside());
    std::this_thread::sleep_for(200ms);  // the frame has failed its check by now
    std::int32_t e[3];
    const auto start = Clock::now();
    EXPECT_EQ(GetEvent_Status(&e[0], &e[1], &e[2]), 0);
    query_took = Clock::now() - start;
  });
  EXPECT_EQ(c.result, 904);
  EXPECT_LT(ms(query_took), 2000) << "the query waited for the command's time-out";
  expect_works();
}

// Reads sent while the card report of an earlier read is due: the reader sends the report first,
// which the waiting read takes as its answer, and acknowledges that read afterwards, right before
// it acknowledges the next one. Both ACKs reach the library as one unit while the next read
// waits; that read takes the last of them and every read succeeds.
TEST_F(Faults3, ReadsWhileCardReportsArePending) {
  set_model_101();
  for (int i = 0; i < 3; ++i) reader.present_card(test_card());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(MagCard_Read("C", nullptr), 0) << "read " << i;
  EXPECT_TRUE(reader.wait_idle(3s));
  EXPECT_EQ(reader.acknowledged_reports(), 3);
  EXPECT_EQ(reader.abandoned_reports(), 0);
  expect_test_card();
  expect_works();
}

// The reader writes an event report and then the answer; the host reads them late, as one unit
// (with the event's resend in it, when the host was later than the reader's ACK wait).
TEST_F(Faults3, EventAndAnswerInOneUnit) {
  for (const int sends : {1, 2}) {
    SCOPED_TRACE(sends);
    const Bytes event = xtest::framed("AE12");
    const Call c = version_while([&] {
      reader.send_garbage(sends == 1 ? joined({event, version_answer()})
                                     : joined({event, event, version_answer()}));
    });
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.out, kVersion);
    std::int32_t e[3] = {-1, -1, -1};
    ASSERT_EQ(GetEvent_Status(&e[0], &e[1], &e[2]), 0);
    EXPECT_EQ(std::vector<std::int32_t>(e, e + 3), (std::vector<std::int32_t>{12, 0, 0}));
  }
}

// An IC block is binary: one whose data holds whole frames (start code, text, end code, block
// check) passes the check as one frame and stays one answer, not three.
TEST_F(Faults3, IcBlockHoldingFramesStaysWhole) {
  // Three frames whose block checks pass as one: "ID", a count of 16 and "ab"; "DH34"; "AE12".
  const std::string data = std::string("ab") + '\x03' +
                           static_cast<char>('I' ^ 'D' ^ 0 ^ 16 ^ 'a' ^ 'b' ^ 3) + '\x02' + "DH34" +
                           '\x03' + static_cast<char>('D' ^ 'H' ^ '3' ^ '4' ^ 3) + '\x02' + "AE12";
  ASSERT_EQ(data.size(), 16u);
  const Bytes unit = xtest::framed(std::string("ID") + '\0' + '\x10' + data);
  ASSERT_EQ(unit, joined({xtest::framed(std::string("ID") + '\0' + '\x10' + "ab"),
                          xtest::framed("DH34"), xtest::framed("AE12")}));
  const std::size_t before = reader.frames_received();
  reader.ignore_next(1);
  char block[XERV_IC_REPLY_SIZE] = {};
  auto call = std::async(std::launch::async, [&] { return IC_Card_Activate(block); });
  ASSERT_TRUE(reader.wait_frames(before + 1, 2s));
  reader.send_garbage(unit);
  EXPECT_EQ(call.get(), 0);
  EXPECT_EQ(std::string(block, 18), std::string("\0\x10", 2) + data);
  std::int32_t status = -1;
  EXPECT_EQ(GetStatus(&status), 0);
  EXPECT_EQ(status, 0) << "no report was taken out of the data";
}

}  // namespace
}  // namespace xfaults
