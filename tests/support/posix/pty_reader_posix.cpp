// The scripted reader's line on Linux: the master side of a pseudo-terminal, its slave linked as
// COM<n> in the test's port folder, and a pipe that stops the answering thread.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "pty_reader.h"
#include "test_env.h"

namespace xtest {

struct PtyReader::Line {
  int master = -1;
  std::string link;
  int stop_pipe[2] = {-1, -1};
};

PtyReader::PtyReader(unsigned com) : com_(com), line_(std::make_unique<Line>()) {
  line_->link = com_dir() + "/COM" + std::to_string(com_);
  open_line();
}

PtyReader::~PtyReader() {
  stop_answering();
  ::unlink(line_->link.c_str());
  close_line();
}

int PtyReader::master_fd() const {
  return line_->master;
}

void PtyReader::open_line() {
  Line& l = *line_;
  l.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (l.master < 0 || ::grantpt(l.master) != 0 || ::unlockpt(l.master) != 0)
    throw std::runtime_error("no pseudo-terminal");
  ::unlink(l.link.c_str());
  if (::symlink(::ptsname(l.master), l.link.c_str()) != 0) throw std::runtime_error("symlink");
}

void PtyReader::close_line() {
  if (line_->master >= 0) ::close(line_->master);
  line_->master = -1;
}

PtyReader::Ready PtyReader::wait(int timeout_ms, bool or_stop) {
  pollfd p[2] = {{line_->master, POLLIN, 0}, {line_->stop_pipe[0], POLLIN, 0}};
  if (::poll(p, or_stop ? 2 : 1, timeout_ms) <= 0) return Ready::TimedOut;
  if (or_stop && p[1].revents != 0) return Ready::Stopped;
  // Without POLLIN the slave is closed (no library has the port): nothing to read.
  return (p[0].revents & POLLIN) != 0 ? Ready::Data : Ready::Closed;
}

long PtyReader::read_some(std::uint8_t* buffer, std::size_t size) {
  return ::read(line_->master, buffer, size);
}

long PtyReader::write_some(const std::uint8_t* data, std::size_t size) {
  return ::write(line_->master, data, size);
}

void PtyReader::make_stop() {
  if (::pipe(line_->stop_pipe) != 0) throw std::runtime_error("pipe");
}

void PtyReader::signal_stop() {
  const char b = 1;
  [[maybe_unused]] auto n = ::write(line_->stop_pipe[1], &b, 1);
}

void PtyReader::drop_stop() {
  ::close(line_->stop_pipe[0]);
  ::close(line_->stop_pipe[1]);
  line_->stop_pipe[0] = line_->stop_pipe[1] = -1;
}

}  // namespace xtest
