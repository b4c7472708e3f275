/*
 * Replaces a file in one step on POSIX. It writes the text to a hidden temporary file beside the
 * target, syncs it and renames it over the path. On any failure it removes the temporary and puts
 * strerror's text in why.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_replace.h"

namespace xctl {

bool replace_file(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary lives in the target's folder so that rename stays on one file system; mkstemp
  // fills in the XXXXXX.
  std::string name = ".";
  name += target.filename().string();
  name += ".XXXXXX";
  std::string temp = (dir / name).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool written = done == text.size() && ::fsync(fd) == 0;
  // errno is saved before close can overwrite it; a failed write or fsync reports that saved
  // value, and a failed rename reports rename's.
  const int saved_errno = errno;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int reason = written ? errno : saved_errno;
    ::unlink(temp.c_str());
    why = std::strerror(reason);
    return false;
  }
  return true;
}

}  // namespace xctl
