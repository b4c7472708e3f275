// The new file gets a name no other writer uses (the process and a count), is flushed to disk,
// then replaces the target with MoveFileEx, which Windows does as one step on the same volume.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "file_replace.h"

namespace xctl {

namespace {

// Gives the system's text for a Windows error code, with the trailing newlines, carriage returns
// and full stops that FormatMessage leaves taken off. When no text comes back, it gives "error "
// and the number, for example "error 5".
std::string system_reason(DWORD code) {
  char text[256] = {};
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.')) --n;
  return n > 0 ? std::string(text, n) : "error " + std::to_string(code);
}

}  // namespace

bool replace_file(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  // The count is shared by every call in the process and is atomic, so concurrent calls never
  // build the same temporary name.
  static std::atomic<unsigned> count{0};
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  HANDLE h = INVALID_HANDLE_VALUE;
  std::string temp;
  // CREATE_NEW fails when the name exists, and then the next count is tried, up to 100 names. Any
  // other error stops the loop at once.
  for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
    temp = (dir / ("." + target.filename().string() + "." +
                   std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(count++)))
               .string();
    h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    why = system_reason(::GetLastError());
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    // WriteFile takes a DWORD length, so the text is written in pieces of at most 1 << 30 bytes. A
    // write that reports 0 bytes ends the loop as a failure.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
    DWORD n = 0;
    ok = ::WriteFile(h, text.data() + done, chunk, &n, nullptr) != 0 && n > 0;
    done += n;
  }
  ok = ok && ::FlushFileBuffers(h) != 0;
  // The code is taken before CloseHandle, which may overwrite the last error.
  DWORD code = ok ? 0 : ::GetLastError();
  ::CloseHandle(h);
  // The rename happens only after a successful write and flush. On any failure the temporary file
  // is deleted, so none is left beside the target.
  if (ok && ::MoveFileExA(temp.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    ok = false;
    code = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileA(temp.c_str());
    why = system_reason(code);
  }
  return ok;
}

}  // namespace xctl
