// The wire trace's file on Linux: a file, standard error, or a pipe that a monitor reads.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "trace_line.h"
#include "wire_trace.h"

namespace devlink {

void WireTrace::open_from_environment(std::string_view library) {
  close();
  const char* path = std::getenv("XERV_TRACE");
  if (path == nullptr || *path == '\0') return;
  start_ = Clock::now();
  lost_ = 0;
  pipe_ = false;
  const auto is_pipe = [](int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  };
  if (std::strcmp(path, "-") == 0) {
    fd_ = STDERR_FILENO;
    own_fd_ = false;
    pipe_ = is_pipe(fd_);
    return;
  }
  // Non-blocking, so that a FIFO without a reader is refused at once and a full one loses lines
  // rather than holding up a command.
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  own_fd_ = fd_ >= 0;
  if (fd_ >= 0) pipe_ = is_pipe(fd_);
  if (fd_ < 0) {
    char reason[128];
    const char* why = ::strerror_r(errno, reason, sizeof reason);
    std::fprintf(stderr, "%.*s: XERV_TRACE: cannot open %s: %s; no trace\n",
                 static_cast<int>(library.size()), library.data(), path, why);
  }
}

void WireTrace::close() {
  if (own_fd_) ::close(fd_);
  fd_ = -1;
  own_fd_ = false;
}

namespace {

// The room left in a pipe: its size less what waits in it to be read.
std::size_t pipe_room(int fd) {
  const int size = ::fcntl(fd, F_GETPIPE_SZ);
  int queued = 0;
  if (size <= 0 || ::ioctl(fd, FIONREAD, &queued) != 0) return SIZE_MAX;  // a socket: just try
  return size > queued ? static_cast<std::size_t>(size - queued) : 0;
}

// Keeps a write into a pipe whose reader has gone from raising SIGPIPE in the host program: the
// signal is held off in this thread for the write, and one that the write raised is taken back.
class NoSigpipe {
 public:
  NoSigpipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~NoSigpipe() {
    if (broke_ && !was_pending_) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;
  void broke() { broke_ = true; }

 private:
  sigset_t pipe_{}, old_{};
  bool was_pending_ = false;
  bool broke_ = false;
};

}  // namespace

void WireTrace::write_plain(std::string_view line) {
  while (!line.empty()) {
    const ssize_t n = ::write(fd_, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses the line; the command goes on
    line.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool WireTrace::write_whole(std::string_view line) {
  if (line.size() > pipe_room(fd_)) return false;
  NoSigpipe guard;
  while (!line.empty()) {
    const ssize_t n = ::write(fd_, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) guard.broke();
    if (n <= 0) return line.size() == 0;
    line.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace devlink
