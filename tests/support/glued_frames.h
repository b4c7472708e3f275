// Frames that reach the host as one unit, as they do when the host reads late: the reader sends
// them well apart, but they come out of one read. The virtual reader writes them in one go here.
// Each frame must be taken as if it had come alone: the waiting command gets its answer, every
// report is stored and acknowledged once.
//
// Include faults_common.h first. A test folder instantiates the suite with the library it
// describes there, which also gives the letters of its card and write-result reports:
//   static constexpr const char* kCardReport;   // "CR0" (XERV3) or "A" (XERV1)
//   static constexpr const char* kWriteReport;  // "CW0" or "C"
#pragma once

#include "faults_common.h"

namespace xfaults {

inline const Bytes kAck{0x06};

template <class Lib>
class GluedFramesTest : public FaultsTest<Lib> {
 protected:
  void SetUp() override {
    FaultsTest<Lib>::SetUp();
    this->set_model_101();
  }

  // Card data of three tracks under connection model 101, and a good write of the three.
  static Bytes card_report() {
    return xtest::framed(std::string(Lib::kCardReport) + "0ABC\x1f" "0123\x1f" "0XYZ");
  }
  static Bytes write_report() {
    return xtest::framed(std::string(Lib::kWriteReport) + "0\x1f" "0\x1f" "0");
  }

  // The acknowledgements that have reached the reader.
  std::size_t acks() const {
    std::size_t n = 0;
    for (const xsim::HostFrame& f : this->reader.received())
      n += f.kind == xsim::HostFrame::Kind::Control && f.raw.at(0) == devlink::kAck ? 1 : 0;
    return n;
  }
  void expect_acks(std::size_t before, std::size_t added) {
    for (int i = 0; i < 100 && acks() < before + added; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(150ms);  // and no more come
    EXPECT_EQ(acks(), before + added);
  }

  // The card of card_report() is held: status bit 1 and its three tracks.
  void expect_card(std::int32_t status_bits = 1) {
    std::int32_t status = 0;
    EXPECT_EQ(GetStatus(&status), 0);
    EXPECT_EQ(status, status_bits);
    std::array<std::int32_t, 4> r{}, l{};
    ASSERT_EQ(GetCard_Result(&r[0], &r[1], &r[2], &r[3], &l[0], &l[1], &l[2], &l[3]), 0);
    EXPECT_EQ(r, (std::array<std::int32_t, 4>{0, 0, 0, -1}));
    int (*const getters[3])(std::int32_t*, char*) = {GetTrk1Data, GetTrk2Data, GetTrk3Data};
    const char* const tracks[3] = {"ABC", "123", "XYZ"};
    for (std::size_t k = 0; k < 3; ++k) {
      char data[111] = {};
      std::int32_t length = -1;
      ASSERT_EQ(getters[k](&length, data), 0);
      EXPECT_EQ(std::string(data), tracks[k]);
    }
  }

  // A card read that the reader leaves unanswered while `play` sends what the test wants the
  // library to see.
  template <class Play>
  Call read_while(Play play) {
    const std::size_t before = this->reader.frames_received();
    this->reader.ignore_next(1);
    auto call = std::async(std::launch::async, [] {
      const auto start = Clock::now();
      const int r = Lib::read_card();
      return Call{r, {}, Clock::now() - start};
    });
    EXPECT_TRUE(this->reader.wait_frames(before + 1, 2s)) << "the read reached the reader";
    play();
    return call.get();
  }
};

TYPED_TEST_SUITE_P(GluedFramesTest);

// While a query waits: its answer and a report in one unit, in either order, with a late ACK in
// front, and behind two other reports (three frames whose block checks pass as one frame).
TYPED_TEST_P(GluedFramesTest, AnswerAndReportsInOneUnit) {
  const Bytes card = this->card_report();
  const Bytes answer = version_answer();
  const struct {
    const char* name;
    Bytes unit;
    std::int32_t status;
    std::size_t acks;
  } cases[] = {
      {"report + answer", joined({card, answer}), 1, 1},
      {"answer + report", joined({answer, card}), 1, 1},
      {"late ACK + answer", joined({kAck, answer}), 0, 0},
      {"late ACK + report + answer", joined({kAck, card, answer}), 1, 1},
      {"two reports + answer", joined({this->write_report(), card, answer}), 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t acks = this->acks();
    const Call got = this->version_while([&] { this->reader.send_garbage(c.unit); });
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, kVersion);
    EXPECT_LT(ms(got.took), TypeParam::kTimeout.count());
    this->expect_acks(acks, c.acks);
    if (c.status != 0) {
      this->expect_card(c.status);
    }
  }
}

// A read's ACK and the card report behind it, in one unit: the ACK answers the read, the report
// is stored and acknowledged.
TYPED_TEST_P(GluedFramesTest, AckAndReportWhileAReadWaits) {
  const std::size_t acks = this->acks();
  const Call got = this->read_while([&] {
    this->reader.send_garbage(joined({kAck, this->card_report()}));
  });
  EXPECT_EQ(got.result, 0);
  EXPECT_LT(ms(got.took), TypeParam::kTimeout.count());
  this->expect_acks(acks, 1);
  this->expect_card();
}

// Two reports in one unit while no command waits: both stored, each acknowledged. A report and
// its resend in one unit (the host read so late that the reader sent it again): taken once.
TYPED_TEST_P(GluedFramesTest, TwoReportsWhileIdle) {
  std::size_t acks = this->acks();
  this->reader.send_garbage(joined({this->card_report(), this->write_report()}));
  this->expect_acks(acks, 2);
  this->expect_card(3);
  acks = this->acks();
  this->reader.send_garbage(joined({this->card_report(), this->card_report()}));
  this->expect_acks(acks, 1);
  this->expect_card();
  this->expect_works();
}

// A unit that cannot be cut fails while a query waits; the reader's resend of the report, which
// follows it, is a unit of its own: taken and acknowledged, and the query still gets its answer.
TYPED_TEST_P(GluedFramesTest, ResendAfterABrokenUnitIsTaken) {
  const std::size_t acks = this->acks();
  const Call got = this->version_while([&] {
    this->reader.send_garbage(joined({this->card_report(), Bytes{'x'}, version_answer()}));
    std::this_thread::sleep_for(200ms);
    this->reader.send_garbage(this->card_report());
    std::this_thread::sleep_for(200ms);
    this->reader.send_garbage(version_answer());
  });
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.out, kVersion);
  this->expect_acks(acks, 1);
  this->expect_card();
}

REGISTER_TYPED_TEST_SUITE_P(GluedFramesTest, AnswerAndReportsInOneUnit, AckAndReportWhileAReadWaits,
                            TwoReportsWhileIdle, ResendAfterABrokenUnitIsTaken);

}  // namespace xfaults
