#include "interrupts.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace xctl::interrupts {

namespace {

// The signal watcher (or Windows' control handler) runs until the process ends, so what it
// touches is never destroyed: not at exit either, while it may still be waking a waiter.
std::mutex& mu = *new std::mutex;
std::condition_variable& cv = *new std::condition_variable;
std::atomic<bool> stop{false};

}  // namespace

bool detail::ask_to_stop() {
  if (stop.exchange(true)) return true;
  { const std::lock_guard lock(mu); }
  cv.notify_all();
  return false;
}

bool requested() {
  return stop.load();
}

bool wait_for(std::chrono::milliseconds time) {
  std::unique_lock lock(mu);
  return cv.wait_for(lock, time, [] { return stop.load(); });
}

}  // namespace xctl::interrupts
