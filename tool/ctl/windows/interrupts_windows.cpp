// Ctrl-C on Windows: a console control handler, which the system calls on a thread of its own.
// Ctrl-C, Ctrl-Break and the console's closing ask the running command to stop; a second one
// ends the program at once, and the system releases the port.
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "exit_status.h"
#include "interrupts.h"

namespace xctl::interrupts {

namespace {

BOOL WINAPI on_control(DWORD) {
  if (detail::ask_to_stop()) {
    static constexpr char kNote[] = "xervctl: stopped\n";
    (void)::_write(2, kNote, sizeof kNote - 1);
    std::_Exit(kInterrupted);
  }
  return TRUE;
}

}  // namespace

void install() {
  ::SetConsoleCtrlHandler(on_control, TRUE);
}

}  // namespace xctl::interrupts
