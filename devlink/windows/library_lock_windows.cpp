// The library lock on Windows: a named event in the session's namespace, named after the library
// file's volume and file index. Creating it while it exists means another process (or another
// copy of this library file's state) holds it; the system drops it with the last handle, so it
// dies with its holder.
#include <windows.h>

#include <cstdio>

#include "library_lock.h"

namespace devlink {

namespace {
// Any function of this file: its address finds the library (or program) it was linked into.
void anchor() {}
}  // namespace

std::string LibraryLock::path() {
  std::string id = "unknown";
  HMODULE module = nullptr;
  wchar_t file[MAX_PATH * 2];
  if (::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&anchor), &module) &&
      ::GetModuleFileNameW(module, file, MAX_PATH * 2) > 0) {
    const HANDLE h = ::CreateFileW(file, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info)) {
      char text[64];
      std::snprintf(text, sizeof text, "%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                    info.nFileIndexHigh, info.nFileIndexLow);
      id = text;
    }
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  return "Local\\xerv-library-" + id;
}

bool LibraryLock::acquire() {
  if (held_ >= 0) return true;
  const HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, path().c_str());
  if (h == nullptr) return true;  // no object at all: the port's own exclusive open still guards it
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(h);
    return false;
  }
  held_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

void LibraryLock::release() {
  if (held_ < 0) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(held_));
  held_ = -1;
}

}  // namespace devlink
