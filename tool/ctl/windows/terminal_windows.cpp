// A console answers GetConsoleMode; a file, a pipe or NUL does not (isatty says yes to NUL).
// Consoles older than Windows 10 know no escape sequences: no progress line there.
#include <windows.h>

#include "terminal.h"

namespace xctl {

bool progress_on_stderr() {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err == INVALID_HANDLE_VALUE || err == nullptr || ::GetConsoleMode(err, &mode) == 0)
    return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace xctl
