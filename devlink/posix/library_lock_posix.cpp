// The library lock on Linux: a lock file held with flock.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "library_lock.h"

namespace devlink {

namespace {
// Any function of this file: dladdr finds the library (or program) it was linked into.
void anchor() {}
}  // namespace

std::string LibraryLock::path() {
  std::string dir = "/tmp";
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && *run != '\0') dir = run;
  std::string id = "unknown";
  Dl_info info{};
  struct stat st {};
  if (::dladdr(reinterpret_cast<void*>(&anchor), &info) != 0 && info.dli_fname != nullptr &&
      ::stat(info.dli_fname, &st) == 0)
    id = std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
  return dir + "/xerv-port-" + id + ".lock";
}

bool LibraryLock::acquire() {
  if (held_ >= 0) return true;
  // O_NOFOLLOW: in a shared /tmp anyone may plant a link at the lock's name; it is never
  // followed, so nothing is created or opened where it leads. The port then goes on as when
  // there is no place for the lock.
  const int fd = ::open(path().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for the lock: the device's own lock still guards it
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  held_ = fd;
  return true;
}

void LibraryLock::release() {
  if (held_ < 0) return;
  ::close(static_cast<int>(held_));
  held_ = -1;
}

}  // namespace devlink
