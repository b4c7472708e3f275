/*
 * Runs the lines from the trace tap's pipe through the trace decoder and writes each decoded line
 * on standard error. start opens the tap and starts a thread that drains it every 20 ms. The
 * destructor stops that thread, waits briefly and drains once more. decoder_ is used only inside
 * write_waiting, and write_waiting runs on the thread and then in the destructor after the join,
 * so the two calls never overlap.
 */
#include "decoded_trace.h"

#include <chrono>
#include <cstdio>

namespace xctl {

DecodedTrace::DecodedTrace(const xtool::protocol::LineState& start,
                           const xtool::files::MeaningTexts& texts)
    : decoder_(start, texts) {}

DecodedTrace::~DecodedTrace() {
  // stop_ is set before the join so that the loop ends after its current pass and sleep.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // The port is closed by now: the last lines (the close among them) reach the pipe's reader a
  // moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  write_waiting();
}

bool DecodedTrace::start(std::string& error) {
  if (!tap_.start(error)) return false;
  thread_ = std::thread([this] {
    while (!stop_) {
      write_waiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  return true;
}

void DecodedTrace::write_waiting() {
  const xtool::TraceTap::Batch batch = tap_.take();
  std::string out;
  // A dropped count is reported ahead of the batch's own lines.
  if (batch.dropped > 0) out += "-- " + std::to_string(batch.dropped) + " trace lines left out\n";
  for (const xtool::TapLine& line : batch.lines) {
    out += xtool::protocol::decoded_text(decoder_.decode(line.text));
    out += '\n';
  }
  // An empty batch with nothing dropped writes and flushes nothing.
  if (out.empty()) return;
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

}  // namespace xctl
