// The lock that lets one process at a time hold a port through a given library file, held while
// the port is open and dropped by the system when the holder dies. Linux: a file in
// $XDG_RUNTIME_DIR (else /tmp) named after the library file's device and inode, held with flock
// (posix/library_lock_posix.cpp). Windows: a named event in the session's namespace, named after
// the library file's volume and file index (windows/library_lock_windows.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace devlink {

class LibraryLock {
 public:
  LibraryLock() = default;
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
  ~LibraryLock() { release(); }

  // False when another process holds the lock. When no lock file can be made at all, or a
  // symbolic link stands at its name (never followed), the open goes on without it (the device's
  // own exclusive lock still keeps a second opener out).
  bool acquire();
  void release();

  static std::string path();

 private:
  std::intptr_t held_ = -1;  // the platform's handle: a descriptor or a HANDLE
};

}  // namespace devlink
