#include "trace_tap.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xtool {

namespace {

std::string error_text(const char* what) {
  char reason[128];
  return std::string(what) + ": " + ::strerror_r(errno, reason, sizeof reason);
}

// As the library writes: one write per line, a full pipe or disk loses the line.
void write_line(int fd, const std::string& line) {
  std::string_view rest(line);
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

TraceTap::TraceTap(std::size_t capacity) : capacity_(capacity) {}

TraceTap::~TraceTap() {
  if (thread_.joinable()) {
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {read_fd_, keep_fd_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
  if (own_user_fd_) ::close(user_fd_);
  if (!fifo_.empty()) ::unlink(fifo_.c_str());
  if (!dir_.empty()) ::rmdir(dir_.c_str());
  if (running_env_) {
    if (had_user_trace_) {
      ::setenv("XERV_TRACE", user_trace_.c_str(), 1);
    } else {
      ::unsetenv("XERV_TRACE");
    }
  }
}

bool TraceTap::start(std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? runtime : "/tmp";
  std::string tmpl = base + "/xervtool-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) {
    error = error_text(("cannot make a folder in " + base).c_str());
    return false;
  }
  dir_ = tmpl;
  const std::string fifo = dir_ + "/line";
  // The lines hold card data: for this user alone.
  if (::mkfifo(fifo.c_str(), 0600) != 0) {
    error = error_text(("cannot make the pipe " + fifo).c_str());
    return false;
  }
  fifo_ = fifo;
  // Reading end first (a pipe without one is refused to the library), then a writing end of the
  // tap's own that keeps the pipe from ending each time a library closes it.
  read_fd_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  keep_fd_ = read_fd_ >= 0 ? ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (read_fd_ < 0 || keep_fd_ < 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
    error = error_text(("cannot open the pipe " + fifo_).c_str());
    return false;
  }
  // Room for a burst of lines while the thread waits for the processor (the largest the system
  // lets this user have; the default 64 KiB holds too, a little less well).
  (void)::fcntl(read_fd_, F_SETPIPE_SZ, 1 << 20);

  if (const char* user = std::getenv("XERV_TRACE"); user && *user) {
    had_user_trace_ = true;
    user_trace_ = user;
    if (user_trace_ == "-") {
      user_fd_ = STDERR_FILENO;
    } else {
      user_fd_ =
          ::open(user, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
      own_user_fd_ = user_fd_ >= 0;
      if (user_fd_ < 0) {
        const std::string why = error_text(user);
        std::fprintf(stderr, "xervtool: XERV_TRACE: cannot open %s; no trace there\n", why.c_str());
      }
    }
  }
  // A library may hold the pipe open after the tap has gone (the tool closes with the port open,
  // and the library closes it only when it is unloaded): its next line must fail, not end the
  // program with SIGPIPE.
  struct sigaction pipe_action {};
  if (::sigaction(SIGPIPE, nullptr, &pipe_action) == 0 && pipe_action.sa_handler == SIG_DFL) {
    ::signal(SIGPIPE, SIG_IGN);
  }
  ::setenv("XERV_TRACE", fifo_.c_str(), 1);
  running_env_ = true;
  thread_ = std::thread(&TraceTap::loop, this);
  return true;
}

TraceTap::Batch TraceTap::take(std::size_t max) {
  Batch b;
  std::lock_guard lock(mu_);
  const std::size_t n = std::min(max, queue_.size());
  b.lines.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    b.lines.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  b.dropped = dropped_;
  dropped_ = 0;
  return b;
}

void TraceTap::loop() {
  char buffer[64 * 1024];
  for (;;) {
    pollfd fds[2] = {{read_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return;
    for (;;) {
      const ssize_t n = ::read(read_fd_, buffer, sizeof buffer);
      if (n > 0) {
        split(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // empty for now (the tap's own writing end keeps it from ending)
    }
  }
}

void TraceTap::split(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      line_done();
    } else if (partial_.size() < kMaxLine) {
      partial_ += data[i];
    }
  }
}

void TraceTap::line_done() {
  forward(partial_);
  {
    std::lock_guard lock(mu_);
    if (queue_.size() < capacity_) {
      queue_.push_back(TapLine{std::move(partial_), std::chrono::system_clock::now()});
    } else {
      ++dropped_;
    }
  }
  partial_.clear();
}

void TraceTap::forward(const std::string& line) {
  if (user_fd_ < 0) return;
  write_line(user_fd_, line + '\n');
}

}  // namespace xtool
