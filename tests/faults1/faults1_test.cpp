// libxerv1 under the faults of the virtual reader: the cases both libraries share, and bytes
// without a start code, which libxerv1 drops while a command goes on waiting.
#include "xerv/xerv1.h"

// The shared cases need the library's header first.
#include "faults_common.h"
#include "glued_frames.h"

namespace xfaults {

struct Xerv1 {
  static constexpr xsim::Protocol kProtocol = xsim::Protocol::Xerv1;
  static constexpr milliseconds kTimeout{1000};
  static int read_card() { return MagCard_Read(nullptr); }
  static constexpr const char* kCardReport = "A";
  static constexpr const char* kWriteReport = "C";
};

INSTANTIATE_TYPED_TEST_SUITE_P(Xerv1, FaultsTest, Xerv1);
INSTANTIATE_TYPED_TEST_SUITE_P(Xerv1, GluedFramesTest, Xerv1);

namespace {

using Faults1 = FaultsTest<Xerv1>;

// Bytes without a start code are dropped while a command waits; the command keeps its claim on
// the answer, and the answer that follows them, a unit of its own, is taken.
TEST_F(Faults1, AnswerAfterBytesWithoutStartCode) {
  const Call c = version_while([&] {
    reader.send_garbage(kJunk);
    std::this_thread::sleep_for(200ms);
    reader.send_garbage(version_answer());
  });
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.out, kVersion);
  expect_works();
}

}  // namespace
}  // namespace xfaults
