// A scripted reader for tests: the reader's end of the serial line that the library opens as
// COM<n>. The test reads the library's frames and writes answers.
//
// On Linux it is the master side of a pseudo-terminal whose slave is linked as COM<n> in the
// test's port folder (posix/pty_reader_posix.cpp). A Windows test program under Wine cannot make
// a pseudo-terminal: it asks the Linux relay (tests/wine/relay/pty_relay.cpp) for one, linked as
// the Wine prefix's COM<n>, and reads and writes it through the relay's connection
// (windows/pty_reader_windows.cpp). The rest is this file's and pty_reader.cpp's, the same on
// both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "wire_bytes.h"

namespace xtest {

using namespace std::chrono_literals;

class PtyReader {
 public:
  explicit PtyReader(unsigned com = 1);
  ~PtyReader();
  PtyReader(const PtyReader&) = delete;
  PtyReader& operator=(const PtyReader&) = delete;

  std::string port() const { return std::to_string(com_); }
  // Linux only: the pseudo-terminal's master, whose line settings the port tests read.
  int master_fd() const;

  // The bytes the library sent next: waits up to `wait` for the first, then takes what follows
  // until `quiet` passes without more. Empty when nothing came.
  Bytes read_frame(std::chrono::milliseconds wait = 2000ms, std::chrono::milliseconds quiet = 30ms);
  // Everything that arrives within `window`.
  Bytes read_for(std::chrono::milliseconds window);
  void send(const Bytes& b);
  void send(std::string_view raw) { send(bytes(raw)); }

  // Answers every frame the library sends with what `answer` returns (nothing for an empty
  // result), on a thread of its own, until stop_answering() or destruction.
  void answer_with(std::function<Bytes(const Bytes&)> answer);
  void stop_answering();
  // Frames seen since the last answer_with.
  std::vector<Bytes> frames_seen();

  // Closes the reader's end: the library sees a hang-up.
  void hang_up();
  // A new device behind the same COM link (the device is back).
  void reconnect();

 private:
  // The platform's side: the line to the library and the answering thread's stop signal.
  struct Line;
  enum class Ready { Data, Closed, Stopped, TimedOut };
  void open_line();
  void close_line();
  // Waits up to timeout_ms (negative: no limit) for bytes to read, or with `or_stop` also for
  // signal_stop(). Closed: the library's side is closed, there is nothing to read.
  Ready wait(int timeout_ms, bool or_stop);
  long read_some(std::uint8_t* buffer, std::size_t size);
  long write_some(const std::uint8_t* data, std::size_t size);
  void make_stop();
  void signal_stop();
  void drop_stop();

  unsigned com_;
  std::unique_ptr<Line> line_;
  std::thread answerer_;
  bool answering_ = false;
  std::mutex seen_mu_;
  std::vector<Bytes> seen_;
};

}  // namespace xtest
