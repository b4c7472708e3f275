// Whether standard error shows the progress line, which is rewritten in place with a carriage
// return and the erase-line sequence: a terminal on POSIX; on Windows a console, with its
// escape sequences turned on (not a file, a pipe or NUL).
#pragma once

namespace xctl {

bool progress_on_stderr();

}  // namespace xctl
