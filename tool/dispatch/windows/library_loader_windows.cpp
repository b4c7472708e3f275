// Loading the device libraries on Windows: LoadLibraryEx by full path, looking for what a DLL
// needs beside it in its own folder first. Each DLL's exports are found in it alone.
#include <windows.h>

#include "library_loader.h"

namespace xtool {

const char* const kXerv3LibraryFile = "xerv3com.dll";
const char* const kXerv1LibraryFile = "xerv1.dll";

bool library_file_exists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void* load_library(const std::string& path, std::string& why) {
  if (HMODULE h = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
    return reinterpret_cast<void*>(h);
  const DWORD code = ::GetLastError();
  char text[256] = {};
  const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, text, sizeof text, nullptr);
  std::string message(text, n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  why = "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
  return nullptr;
}

void* find_export(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

std::string program_file() {
  char buf[MAX_PATH * 2];
  const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

}  // namespace xtool
