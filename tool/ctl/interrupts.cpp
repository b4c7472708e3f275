#include "interrupts.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "exit_status.h"

namespace xctl::interrupts {

namespace {

// The watcher thread runs until the process ends, so what it touches is never destroyed: not
// at exit either, while it may still be waking a waiter.
std::mutex& mu = *new std::mutex;
std::condition_variable& cv = *new std::condition_variable;
std::atomic<bool> stop{false};

sigset_t handled() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

[[noreturn]] void watch(sigset_t set) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (stop.exchange(true)) {
      // The second signal: the user wants out now. The kernel releases the port and its lock.
      static constexpr char kNote[] = "xervctl: stopped\n";
      [[maybe_unused]] const auto n = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
      ::_exit(kInterrupted);
    }
    { const std::lock_guard lock(mu); }
    cv.notify_all();
  }
}

}  // namespace

void install() {
  const sigset_t set = handled();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(watch, set).detach();
}

bool requested() {
  return stop.load();
}

bool wait_for(std::chrono::milliseconds time) {
  std::unique_lock lock(mu);
  return cv.wait_for(lock, time, [] { return stop.load(); });
}

}  // namespace xctl::interrupts
