// Loading the device libraries on Linux: dlopen(RTLD_NOW | RTLD_LOCAL), so that the two, which
// export the same names, never bind each other's.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "library_loader.h"

namespace xtool {

const char* const kXerv3LibraryFile = "libxerv3com.so.1";
const char* const kXerv1LibraryFile = "libxerv1.so.1";

bool library_file_exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

void* load_library(const std::string& path, std::string& why) {
  if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  const char* error = ::dlerror();
  why = error != nullptr ? error : "unknown error";
  return nullptr;
}

void* find_export(void* library, const char* name) {
  return ::dlsym(library, name);
}

std::string program_file() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace xtool
