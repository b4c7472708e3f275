/*
 * Reads, writes and answers the scripted reader's line the same way on every platform, resting on
 * the platform's wait, read_some, write_some and stop signal. answer_with clears the seen frames,
 * makes the stop signal and starts a thread that waits for data or the stop signal, reads one
 * frame, records it under seen_mu_ and sends the answer. stop_answering signals, joins and then
 * drops the stop signal, and it must run before the line is closed, as hang_up does.
 */
#include "pty_reader.h"

namespace xtest {

namespace {

// The library's side is closed: nothing to read, and nothing to wait on either.
void pause_while_closed() {
  // wait can report Closed again at once, so this pause keeps read_for and the answering thread
  // from spinning.
  std::this_thread::sleep_for(1ms);
}

}  // namespace

Bytes PtyReader::read_for(std::chrono::milliseconds window) {
  Bytes out;
  const auto end = std::chrono::steady_clock::now() + window;
  for (;;) {
    // The time left is taken again on each pass, so the whole read stays within the window: with
    // 100 ms and 40 ms already spent, the next wait lasts at most 60 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const Ready r = wait(static_cast<int>(left.count()), false);
    if (r == Ready::Closed) pause_while_closed();
    // Closed and TimedOut go back to the deadline check.
    if (r != Ready::Data) continue;
    std::uint8_t buf[512];
    const long n = read_some(buf, sizeof buf);
    if (n > 0) out.insert(out.end(), buf, buf + n);
  }
  return out;
}

Bytes PtyReader::read_frame(std::chrono::milliseconds wait_for, std::chrono::milliseconds quiet) {
  Bytes out;
  int timeout = static_cast<int>(wait_for.count());
  for (;;) {
    if (wait(timeout, false) != Ready::Data) break;
    std::uint8_t buf[512];
    const long n = read_some(buf, sizeof buf);
    // A failed or empty read ends the frame and keeps what was gathered.
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
    // Only the first wait uses wait_for; after that it is quiet. With the defaults that means 2000
    // ms for the first byte, and the frame ends once 30 ms pass with nothing more.
    timeout = static_cast<int>(quiet.count());
  }
  return out;
}

void PtyReader::send(const Bytes& b) {
  std::size_t done = 0;
  while (done < b.size()) {
    const long n = write_some(b.data() + done, b.size() - done);
    // A failed write returns with the rest unsent.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void PtyReader::answer_with(std::function<Bytes(const Bytes&)> answer) {
  // Any earlier thread is stopped first, so only one answerer and one stop signal exist.
  stop_answering();
  {
    std::lock_guard lock(seen_mu_);
    seen_.clear();
  }
  make_stop();
  answering_ = true;
  answerer_ = std::thread([this, answer = std::move(answer)] {
    for (;;) {
      const Ready r = wait(-1, true);
      if (r == Ready::Stopped) return;
      if (r == Ready::Closed) pause_while_closed();
      if (r != Ready::Data) continue;
      // Data is already waiting, so the first wait is 0 ms, and 20 ms of quiet ends the frame.
      const Bytes frame = read_frame(0ms, 20ms);
      if (frame.empty()) continue;
      {
        std::lock_guard lock(seen_mu_);
        seen_.push_back(frame);
      }
      // answer runs outside the lock, so frames_seen never waits on it.
      const Bytes reply = answer(frame);
      if (!reply.empty()) send(reply);
    }
  });
}

void PtyReader::stop_answering() {
  if (!answering_) return;
  // The order is signal, join, then drop, so the thread never polls a dropped signal.
  signal_stop();
  answerer_.join();
  drop_stop();
  answering_ = false;
}

std::vector<Bytes> PtyReader::frames_seen() {
  std::lock_guard lock(seen_mu_);
  return seen_;
}

void PtyReader::hang_up() {
  // The thread uses the line, so it is stopped before the line closes.
  stop_answering();
  close_line();
}

void PtyReader::reconnect() {
  hang_up();
  open_line();
}

}  // namespace xtest
