// Answers whose letters belong to another command, against a scripted reader: the fixture both
// libraries' tests share. Header-only: the library the test links supplies the exports.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "host_test.h"
#include "pty_reader.h"

namespace xtest {

class StaleAnswerTest : public HostTest {
 public:
  // One command, the reader's answers to it and what the command then gives.
  struct Case {
    const char* name;
    std::function<int32_t(char*)> call;
    std::size_t size;  // the buffer the header asks for
    Bytes first;       // the reader's first answer
    Bytes then;        // and, a moment later, its second (none when empty)
    int32_t result;
    std::string out;  // "#..." when the buffer is untouched
  };

 protected:
  // The reader answers each command with `first`, then, after a pause, with `then` (if any).
  void answer(Bytes first, Bytes then = {}) {
    reader.answer_with([this, first, then](const Bytes& frame) {
      if (frame == Bytes{0x06}) return Bytes{};  // the library's acknowledgement of a report
      if (then.empty()) return first;
      reader.send(first);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      return then;
    });
  }

  void run_cases(std::span<const Case> cases) {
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
};

}  // namespace xtest
