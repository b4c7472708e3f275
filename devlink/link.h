// The link engine: the receive thread, the end-of-frame monitor, and the command transaction with
// its retries and time-outs. One mutex guards the receive state, the frame format and the store,
// and is held only to take received bytes in and to copy state in or out, never across a write or
// a wait on the line: the status queries of a host program never wait for the reader. A second
// mutex keeps the caller's frames and the monitor's acknowledgements apart on the line.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "command.h"
#include "frame_engine.h"
#include "frame_format.h"
#include "reply.h"
#include "serial_port.h"
#include "store.h"
#include "wire_trace.h"

namespace devlink {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzz targets run the same engine on a clock a hundred times faster, to try thousands of
// commands a second.
inline constexpr std::chrono::milliseconds kFrameSilence{1};
inline constexpr int kClockDivisor = 100;
#else
// A frame is complete after this much line silence.
inline constexpr std::chrono::milliseconds kFrameSilence{100};
inline constexpr int kClockDivisor = 1;
#endif
// Attempts of one command when the reader answers NAK.
inline constexpr int kAttempts = 3;
// How long a command waits, at most, for a frame that is arriving to complete before it is sent.
inline constexpr std::chrono::milliseconds kQuietBeforeSend{500};
// How late the end-of-frame monitor may be before a waiting caller takes the unit itself.
inline constexpr std::chrono::milliseconds kMonitorGrace{20};

class Link {
 public:
  using Clock = std::chrono::steady_clock;

  Link(const LinkProfile& profile, Store& store) : profile_(profile), store_(store) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  // Stops the threads; in a process that is ending (process_ending) they are gone already and
  // are let go instead.
  ~Link();

  // Resets the link record and the frame format to their defaults (every open does this).
  void reset();
  // Starts the receive and end-of-frame threads on an open port; false if they can't start.
  bool start(SerialPort& port, std::uint32_t baud);
  // Stops and joins both threads. The port is the caller's to close afterwards.
  void stop();
  void set_baud(std::uint32_t baud) { baud_.store(baud); }

  // Sends one command and waits for its answer: NAK retries, time-out, decoding into out, which
  // holds out_size bytes (null: the reply is checked and nothing is copied).
  int transact(const Command& command, char* out, std::size_t out_size);
  // Writes raw bytes (no framing, no answer). 0, or -1 on a line error or a write time-out.
  int write_bytes(std::span<const std::uint8_t> bytes);

  // Runs f(store, format) under the state lock.
  template <class F>
  decltype(auto) with_state(F&& f) {
    std::lock_guard lock(mu_);
    return f(store_, format_);
  }
  // Waits, at most `bound`, until no frame is being assembled. False if one still is.
  bool wait_until_no_frame(std::chrono::milliseconds bound);

  int last_result() const { return last_result_.load(); }
  void set_last_result(int r) { last_result_.store(r); }
  bool hung_up() const { return hung_up_.load(); }

  // The wire trace of every byte written and received. Open and close it only while the threads
  // are stopped (before start, after stop).
  WireTrace& trace() { return trace_; }

 private:
  void receive_loop(SerialPort& port);
  void monitor_loop();
  void append(std::span<const std::uint8_t> bytes);
  void reset_receive();
  bool unit_silent() const;
  void take_unit(std::unique_lock<std::mutex>& lock);
  std::size_t unread_bytes() const;
  void wait_for_quiet(std::unique_lock<std::mutex>& lock);
  void wait_for_answer(std::unique_lock<std::mutex>& lock, Clock::time_point deadline);
  void trace_unit();
  void queue_write(std::span<const std::uint8_t> bytes);
  // Writes the queued acknowledgements with the state lock let go (it is held again on return).
  void flush_writes(std::unique_lock<std::mutex>& lock);
  // write_bytes with the write lock already held.
  int write_locked(std::span<const std::uint8_t> bytes);
  int attempt(const Command& command, const Frame& frame, char* out, std::size_t out_size);

  const LinkProfile& profile_;
  Store& store_;

  std::mutex mu_;                       // guards everything below down to the threads
  std::condition_variable monitor_cv_;  // wakes the end-of-frame monitor
  std::condition_variable done_cv_;     // wakes the caller waiting for its answer
  std::condition_variable idle_cv_;     // wakes queries waiting for a frame to finish
  FrameFormat format_;
  FrameEngine engine_{profile_, store_, format_,
                      [this](std::span<const std::uint8_t> b) { queue_write(b); }};
  bool receiving_ = false;  // the monitor is timing the silence after the last byte
  Clock::time_point last_byte_{};
  bool stopping_ = false;
  // Acknowledgements the engine asked for, written once the state lock is let go. Every report
  // is at least four bytes and is acknowledged with at most two.
  std::array<std::uint8_t, kReceiveUnitSize / 2 + 2> outbox_{};
  std::size_t outbox_count_ = 0;
  int acks_in_flight_ = 0;   // flushes of acknowledgements under way
  UnitPieces trace_pieces_;  // the wire trace's own cut of a unit

  std::mutex write_mu_;
  SerialPort* port_ = nullptr;  // set before the threads start, cleared after they are joined
  std::thread receiver_;
  std::thread monitor_;
  std::atomic<bool> running_{false};
  std::atomic<bool> hung_up_{false};
  std::atomic<std::uint32_t> baud_{9600};
  std::atomic<int> last_result_{0};
  WireTrace trace_;  // has a lock of its own; opened and closed while the threads are stopped
};

}  // namespace devlink
