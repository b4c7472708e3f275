// The wire trace's file on Windows: a file opened for appending, or standard error for "-".
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wire_trace.h"

namespace devlink {

void WireTrace::open_from_environment(std::string_view library) {
  close();
  const char* path = std::getenv("XERV_TRACE");
  if (path == nullptr || *path == '\0') return;
  start_ = Clock::now();
  lost_ = 0;
  pipe_ = false;
  if (std::strcmp(path, "-") == 0) {
    fd_ = 2;
    own_fd_ = false;
    return;
  }
  fd_ = ::_open(path, _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
  own_fd_ = fd_ >= 0;
  if (fd_ < 0) {
    char reason[128];
    ::strerror_s(reason, sizeof reason, errno);
    std::fprintf(stderr, "%.*s: XERV_TRACE: cannot open %s: %s; no trace\n",
                 static_cast<int>(library.size()), library.data(), path, reason);
  }
}

void WireTrace::close() {
  if (own_fd_) ::_close(fd_);
  fd_ = -1;
  own_fd_ = false;
}

void WireTrace::write_plain(std::string_view line) {
  while (!line.empty()) {
    const int n = ::_write(fd_, line.data(), static_cast<unsigned>(line.size()));
    if (n <= 0) return;  // a full disk loses the line; the command goes on
    line.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Never reached: a trace on Windows goes into a file, never through a pipe's whole-line rule.
bool WireTrace::write_whole(std::string_view line) {
  write_plain(line);
  return true;
}

}  // namespace devlink
