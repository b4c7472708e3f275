// An answer whose letters belong to another command is a late answer of that command: passed
// over, nothing copied, and the command waits on for its own answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "host_test.h"
#include "pty_reader.h"
#include "xerv/xerv3com.h"

namespace xtest {
namespace {

using namespace std::chrono_literals;

constexpr const char* N = nullptr;
constexpr char kVersion[] = "VR1.23    20261210";

class StaleAnswer : public HostTest {
 protected:
  // The reader answers each command with `first`, then, after a pause, with `then` (if any).
  void answer(Bytes first, Bytes then = {}) {
    reader.answer_with([this, first, then](const Bytes& frame) {
      if (frame == Bytes{0x06}) return Bytes{};  // the library's acknowledgement of a report
      if (then.empty()) return first;
      reader.send(first);
      std::this_thread::sleep_for(250ms);
      return then;
    });
  }
};

struct Case {
  const char* name;
  std::function<int32_t(char*)> call;
  std::size_t size;  // the buffer the header asks for
  Bytes first;
  Bytes then;
  int32_t result;
  std::string out;  // "#..." when the buffer is untouched
};

TEST_F(StaleAnswer, OnlyTheCommandsOwnLettersAnswerIt) {
  const auto version = [](char* o) { return ProgVersion_Read(o); };
  const auto shutter = [](char* o) { return Shutter_Control_Set(N, o); };
  const std::string untouched16(16, '#');
  const Case cases[] = {
      {"a shutter answer to the version query", version, 17, framed("SS1"), {}, 904, untouched16},
      {"a shutter answer, then the version", version, 17, framed("SS1"), framed(kVersion), 0,
       "1.23    20261210"},
      {"the version answer to a shutter query", shutter, 2, framed(kVersion), framed("SS0"), 0, "0"},
      {"SD for the line settings",
       [](char* o) { return Comm_Control_Set(N, N, N, N, N, N, N, o); }, 8, framed("SD1012144"),
       {}, 0, "1012144"},
      {"SF for the write mode", [](char* o) { return Write_Mode_Set(N, o); }, 2, framed("SF2"), {},
       0, "2"},
      {"NG answers any command", shutter, 2, framed("NG105"), {}, 105, "#"},
      {"SI is taken, and not decoded", shutter, 2, framed("SI"), {}, 909, "#"},
      {"SQ is taken, and not decoded", version, 17, framed("SQ1234567890123456"), {}, 909,
       untouched16},
      {"unknown letters are taken", shutter, 2, framed("ZZ1"), {}, 909, "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer(c.first, c.then);
    std::vector<char> buffer(c.size, '#');
    buffer.back() = '\0';
    EXPECT_EQ(c.call(buffer.data()), c.result);
    EXPECT_EQ(std::string(buffer.data()), c.out);
    reader.stop_answering();
  }
}

// As a busy host sees it: a query times out, its answer comes while the next command waits.
TEST_F(StaleAnswer, TheAnswerOfAQueryThatTimedOutIsPassedOver) {
  char shutter[2] = "#";
  EXPECT_EQ(Shutter_Control_Set(N, shutter), 904);
  answer(framed("SS1"), framed(kVersion));
  char version[17] = {};
  EXPECT_EQ(ProgVersion_Read(version), 0);
  EXPECT_EQ(std::string(version), "1.23    20261210");
  EXPECT_EQ(std::string(shutter), "#");
}

}  // namespace
}  // namespace xtest
