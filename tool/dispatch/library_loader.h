// Opening a device library and finding its exports, the platform's way: dlopen and dlsym on Linux
// (posix/library_loader_posix.cpp), LoadLibrary and GetProcAddress on Windows
// (windows/library_loader_windows.cpp). The libraries stay loaded for the life of the process.
#pragma once

#include <string>

#include "environment_compat.h"  // setenv and unsetenv for the libraries' variables, here too

namespace xtool {

// The device libraries' file names: libxerv3com.so.1 and libxerv1.so.1, or xerv3com.dll and
// xerv1.dll.
extern const char* const kXerv3LibraryFile;
extern const char* const kXerv1LibraryFile;

bool library_file_exists(const std::string& path);
// The library at `path`, with every symbol bound now and kept to itself; null, with the
// system's reason in `why`, when it cannot be loaded.
void* load_library(const std::string& path, std::string& why);
// The address of the export `name`, or null.
void* find_export(void* library, const char* name);
// The running program's own file.
std::string program_file();

}  // namespace xtool
