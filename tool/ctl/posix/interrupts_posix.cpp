// The signals on POSIX, taken by sigwait on a thread of their own, so that no handler runs in
// the middle of a library call.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "exit_status.h"
#include "interrupts.h"

namespace xctl::interrupts {

namespace {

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
    if (detail::ask_to_stop()) {
      // The second signal: the user wants out now. The kernel releases the port and its lock.
      static constexpr char kNote[] = "xervctl: stopped\n";
      [[maybe_unused]] const auto n = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
      ::_exit(kInterrupted);
    }
  }
}

}  // namespace

void install() {
  const sigset_t set = handled();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(watch, set).detach();
}

}  // namespace xctl::interrupts
