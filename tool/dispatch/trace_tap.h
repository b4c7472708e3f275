// The window's tap on the libraries' wire trace. The libraries write their trace where
// XERV_TRACE points, opened at each rs_PortOpen without blocking; the tap points it at a pipe
// (FIFO) of its own and reads that on a thread of its own, so a line is taken off the pipe as soon
// as it is written and the library never finds the pipe full. The lines wait in a bounded queue
// for the window, which takes them in batches; when the window falls behind, the newest lines
// are dropped and counted instead of queued. When the user had set XERV_TRACE, every line also
// goes on to their file (or to standard error for "-"), as the library would have written it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace xtool {

struct TapLine {
  std::string text;                               // one trace line, without its newline
  std::chrono::system_clock::time_point read_at;  // when the tap took it off the pipe
};

class TraceTap {
 public:
  // How many lines wait for the window at most.
  static constexpr std::size_t kDefaultCapacity = 20000;
  // A longer line (the library's lines stay below 10 KiB) is cut there.
  static constexpr std::size_t kMaxLine = 64 * 1024;

  explicit TraceTap(std::size_t capacity = kDefaultCapacity);
  ~TraceTap();  // stops the thread, removes the pipe and gives XERV_TRACE back
  TraceTap(const TraceTap&) = delete;
  TraceTap& operator=(const TraceTap&) = delete;

  // Makes the pipe in a private folder, starts the thread and points XERV_TRACE at the pipe, for
  // every rs_PortOpen from now on. False, with `error` set and XERV_TRACE left alone, when the
  // pipe cannot be made. SIGPIPE is ignored from then on (where nothing else handles it), since a
  // library may still write into the pipe after the tap has gone.
  bool start(std::string& error);
  bool running() const { return thread_.joinable(); }
  const std::string& path() const { return fifo_; }
  // XERV_TRACE as the user had set it (empty: unset).
  const std::string& user_trace() const { return user_trace_; }

  struct Batch {
    std::vector<TapLine> lines;
    std::uint64_t dropped = 0;  // lines left out since the last batch: the queue was full
  };
  // At most `max` of the waiting lines, oldest first.
  Batch take(std::size_t max = static_cast<std::size_t>(-1));

 private:
  void loop();
  void split(const char* data, std::size_t size);
  void line_done();
  void forward(const std::string& line);

  std::size_t capacity_;
  std::string dir_, fifo_, user_trace_;
  bool had_user_trace_ = false;
  bool running_env_ = false;  // XERV_TRACE points at the pipe
  int read_fd_ = -1, keep_fd_ = -1, user_fd_ = -1;
  bool own_user_fd_ = false;
  int wake_[2] = {-1, -1};
  std::string partial_;  // the thread's own: a line not yet ended

  std::mutex mu_;
  std::deque<TapLine> queue_;
  std::uint64_t dropped_ = 0;
  std::thread thread_;
};

}  // namespace xtool
