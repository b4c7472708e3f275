/*
 * Tells whether standard error is a terminal, which gates the progress line.
 */
#include <unistd.h>

#include "terminal.h"

namespace xctl {

bool progress_on_stderr() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace xctl
