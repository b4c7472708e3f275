// setenv and unsetenv, with which the tool points the libraries' variables (XERV_TRACE) before a
// port is opened: Windows' C library has _putenv_s instead (environment_windows.cpp). The DLLs
// share that C library, so they read what is set here.
#pragma once

#include <cstdlib>

extern "C" {
int setenv(const char* name, const char* value, int overwrite);
int unsetenv(const char* name);
}
