// setenv and unsetenv over Windows' _putenv_s, which changes the C library's environment and
// the process's alike (an empty value removes the variable).
#include "environment_compat.h"

extern "C" int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return ::_putenv_s(name, value) == 0 ? 0 : -1;
}

extern "C" int unsetenv(const char* name) {
  return ::_putenv_s(name, "") == 0 ? 0 : -1;
}
