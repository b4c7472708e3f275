// setenv and unsetenv, with which the tool points the libraries' variables (XERV_TRACE) before a
// port is opened: the C library's own on POSIX.
#pragma once

#include <cstdlib>
