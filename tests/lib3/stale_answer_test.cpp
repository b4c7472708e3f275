// An answer whose letters belong to another command is a late answer of that command: passed
// over, nothing copied, and the command waits on for its own answer.
#include <gtest/gtest.h>

#include <string>

#include "stale_answer.h"
#include "xerv/xerv3com.h"

namespace xtest {
namespace {


constexpr const char* N = nullptr;
constexpr char kVersion[] = "VR1.23    20261210";

using StaleAnswer = StaleAnswerTest;
using Case = StaleAnswerTest::Case;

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
  run_cases(cases);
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
