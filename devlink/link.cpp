#include "link.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "result.h"
#include "trace_line.h"

namespace devlink {

void Link::reset() {
  std::lock_guard lock(mu_);
  format_ = FrameFormat{};
  reset_receive();
  last_result_.store(0);
  hung_up_.store(false);
}

bool Link::start(SerialPort& port, std::uint32_t baud) {
  stop();
  if (!port.start_reading()) return false;
  {
    std::lock_guard lock(mu_);
    stopping_ = false;
    port_ = &port;
  }
  baud_.store(baud);
  running_.store(true);
  try {
    receiver_ = std::thread([this, &port] { receive_loop(port); });
    monitor_ = std::thread([this] { monitor_loop(); });
  } catch (const std::system_error&) {
    stop();
    return false;
  }
  return true;
}

Link::~Link() {
  if (!process_ending()) {
    stop();
    return;
  }
  for (std::thread* t : {&receiver_, &monitor_})
    if (t->joinable()) t->detach();
}

void Link::stop() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  running_.store(false);
  monitor_cv_.notify_all();
  done_cv_.notify_all();
  idle_cv_.notify_all();
  SerialPort* const port = port_;  // written only here and in start, never beside the threads
  if (port != nullptr) port->wake();
  if (receiver_.joinable()) receiver_.join();
  if (monitor_.joinable()) monitor_.join();
  if (port != nullptr) port->stop_reading();
  std::unique_lock lock(mu_);
  reset_receive();  // a frame cut short by the close still reaches the trace
  outbox_count_ = 0;
  port_ = nullptr;
}

// Reads whatever the driver holds as it arrives. A hang-up or read error ends the reading (the
// thread then only waits to be stopped), so an unplugged adapter never makes it spin.
void Link::receive_loop(SerialPort& port) {
  std::array<std::uint8_t, 400> chunk{};
  for (;;) {
    const long n = port.read_some(chunk);
    if (n == 0) return;
    if (n > 0) {
      append({chunk.data(), static_cast<std::size_t>(n)});
      continue;
    }
    hung_up_.store(true);
    {
      std::lock_guard lock(mu_);
      done_cv_.notify_all();
    }
    port.wait_for_wake();
    return;
  }
}

void Link::append(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(mu_);
  last_byte_ = Clock::now();
  if (engine_.append(bytes)) {
    // The first bytes of a frame: start timing the silence after them.
    receiving_ = true;
    monitor_cv_.notify_one();
  }
}

// Sleeps until a frame is being received, then until the line has been silent for the frame
// silence after its last byte; wakes only for those two events.
void Link::monitor_loop() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    if (!receiving_) {
      monitor_cv_.wait(lock);
      continue;
    }
    const auto deadline = last_byte_ + kFrameSilence;
    if (Clock::now() < deadline) {
      monitor_cv_.wait_until(lock, deadline);
      continue;
    }
    take_unit(lock);
  }
}

bool Link::unit_silent() const {
  return receiving_ && Clock::now() >= last_byte_ + kFrameSilence;
}

// The line has been silent after the unit's last byte: the engine takes it. The monitor does this;
// a caller that finds the monitor late (its thread not yet run by a busy machine) does it itself.
void Link::take_unit(std::unique_lock<std::mutex>& lock) {
  receiving_ = false;
  const std::size_t passed_over = engine_.passed_over();
  const std::size_t resends = engine_.resends_dropped();
  if (trace_.on()) trace_unit();
  engine_.complete();
  if (trace_.on() && engine_.passed_over() != passed_over)
    trace_.note("an answer of another command was passed over");
  if (trace_.on() && engine_.resends_dropped() != resends)
    trace_.note("a report sent again in the same unit was taken once");
  if (engine_.answered()) done_cv_.notify_all();
  flush_writes(lock);
  idle_cv_.notify_all();
}

std::size_t Link::unread_bytes() const {
  return port_ != nullptr ? port_->unread() : 0;
}

void Link::reset_receive() {
  if (trace_.on()) trace_unit();
  engine_.reset();
  receiving_ = false;
  idle_cv_.notify_all();
}

// Received bytes go into the trace as the engine takes them: one line for each frame or control
// answer of a unit that the silence ends (a unit taken apart gets a line for each piece), stamped
// with the time of its last byte. Bytes that the close cuts short get a line when they are dropped.
void Link::trace_unit() {
  const auto unit = engine_.received();
  if (unit.empty()) return;
  if (engine_.cut(trace_pieces_)) {
    for (const UnitPiece& p : trace_pieces_.view())
      trace_.bytes(kReaderToHost, unit.subspan(p.begin, p.length), last_byte_);
  } else {
    trace_.bytes(kReaderToHost, unit, last_byte_);
  }
}

void Link::queue_write(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min(bytes.size(), outbox_.size() - outbox_count_);
  std::memcpy(outbox_.data() + outbox_count_, bytes.data(), n);
  outbox_count_ += n;
}

// The write lock is taken before the state lock is let go when it is free, so that a command
// frame cannot slip in between a report and its acknowledgement; when the caller is writing its
// frame just then, the acknowledgement follows it.
void Link::flush_writes(std::unique_lock<std::mutex>& lock) {
  if (outbox_count_ == 0) return;
  const auto bytes = outbox_;
  const std::size_t n = outbox_count_;
  outbox_count_ = 0;
  ++acks_in_flight_;
  std::unique_lock write_lock(write_mu_, std::try_to_lock);
  lock.unlock();
  if (!write_lock.owns_lock()) write_lock.lock();
  write_locked({bytes.data(), n});
  write_lock.unlock();
  lock.lock();
  --acks_in_flight_;
  idle_cv_.notify_all();
}

int Link::write_bytes(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(write_mu_);
  return write_locked(bytes);
}

int Link::write_locked(std::span<const std::uint8_t> bytes) {
  SerialPort* const port = port_;  // set before the threads start, cleared after they are joined
  if (port == nullptr || hung_up_.load()) return kNoPort;
  // Generous for the slowest line: 11 bits a byte at 4800 baud is about 2.3 ms.
  const auto per_byte = std::chrono::microseconds(11'000'000 / std::max<std::uint32_t>(baud_, 1));
  const auto deadline = Clock::now() + std::chrono::milliseconds(500) +
                        2 * per_byte * static_cast<long>(bytes.size());
  const bool written = port->write_all(bytes, deadline);
  if (trace_.on()) {
    trace_.bytes(kHostToReader, bytes, Clock::now());
    if (!written) trace_.note("the write above failed or timed out");
  }
  return written ? kOk : kNoPort;
}

// Before a command goes out the line must be quiet: a report that is arriving, or that the
// driver holds and the receive thread has not read yet, is taken and acknowledged first. An
// acknowledgement written right behind the command frame would reach the reader as part of that
// frame; the reader would then send the report again and it would be stored twice.
void Link::wait_for_quiet(std::unique_lock<std::mutex>& lock) {
  const auto until = Clock::now() + kQuietBeforeSend / kClockDivisor;
  while (!stopping_) {
    if (unit_silent()) take_unit(lock);
    const bool waiting_bytes = unread_bytes() > 0;
    if (!engine_.frame_pending() && acks_in_flight_ == 0 && !waiting_bytes) return;
    const auto now = Clock::now();
    if (now >= until) return;
    // Bytes in the driver start no unit until the receive thread reads them: look again soon.
    auto wake = until;
    if (receiving_) wake = std::min(wake, last_byte_ + kFrameSilence + kMonitorGrace);
    if (waiting_bytes) wake = std::min(wake, now + kMonitorGrace);
    idle_cv_.wait_until(lock, wake);
  }
}

// Waits for the answer until `deadline`. A unit that has been silent long enough while the
// monitor has not run is taken here, and one that is complete at the deadline is still taken.
void Link::wait_for_answer(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
  while (!engine_.answered() && !stopping_ && !hung_up_.load()) {
    if (unit_silent() &&
        (Clock::now() >= last_byte_ + kFrameSilence + kMonitorGrace || Clock::now() >= deadline)) {
      take_unit(lock);
      continue;
    }
    if (Clock::now() >= deadline) return;
    auto wake = deadline;
    if (receiving_) wake = std::min(wake, last_byte_ + kFrameSilence + kMonitorGrace);
    done_cv_.wait_until(lock, wake);
  }
}

int Link::attempt(const Command& command, const Frame& frame, char* out, std::size_t out_size) {
  {
    std::unique_lock lock(mu_);
    wait_for_quiet(lock);
    engine_.begin_wait(command.request);
  }
  int result = write_bytes(frame.view());
  std::unique_lock lock(mu_);
  if (result == kOk) {
    wait_for_answer(lock, Clock::now() + profile_.answer_timeout / kClockDivisor);
    if (engine_.answered())
      result = engine_.decode_answer(command.request, out, out_size);
    else if (stopping_ || hung_up_.load())
      result = kNoPort;
    else
      result = kTimeout;
  }
  // Clean-up: the wait ends. The engine has already let go of the unit that answered; a unit
  // still arriving is left to complete as unasked, so that a report that came just then is kept
  // and acknowledged rather than cut in two and lost.
  engine_.begin_wait(0);
  flush_writes(lock);  // the acknowledgement of a card report that answered a read
  return result;
}

int Link::transact(const Command& command, char* out, std::size_t out_size) {
  if (!running_.load()) return kNoPort;
  Frame frame;
  {
    std::lock_guard lock(mu_);
    if (!build_frame(format_, command.text(), frame)) {
      last_result_.store(kBadLength);
      return kBadLength;
    }
  }
  int result = kNakThrice;
  for (int left = kAttempts; left > 0; --left) {
    const int r = attempt(command, frame, out, out_size);
    if (r != FrameEngine::kNakResult) {
      result = r;
      break;
    }
  }
  last_result_.store(result);
  return result;
}

bool Link::wait_until_no_frame(std::chrono::milliseconds bound) {
  std::unique_lock lock(mu_);
  return idle_cv_.wait_for(lock, bound, [this] { return !engine_.frame_pending() || stopping_; });
}

}  // namespace devlink
