// Which programs hold a serial device open, found from /proc: each process's open files
// (/proc/PID/fd), read where this user may read them. A desktop service that grabs new serial
// ports (a modem manager probing them, a braille driver) is named this way, so that a user sees
// why the port will not open.
#pragma once

#include <string>
#include <vector>

namespace xtool::ports {

struct Holder {
  int pid = 0;
  std::string program;  // its command name (/proc/PID/comm)
};

// The processes but this one that hold `device` (a resolved device path) open, by process id.
// The other end of a pseudo-terminal (a process that holds the master side of the same
// terminal, such as the virtual reader) is the line itself, not a holder. Processes of other
// users are seen only when this user may read their open files (root sees all).
std::vector<Holder> holders_of(const std::string& device, const std::string& proc_dir = "/proc");

// The processes but this one that hold a library's port lock (xerv-port-*.lock in `lock_dir`):
// each has a port open through the library, which keeps every other program's rs_PortOpen out
// (9000), whichever port it asks for.
std::vector<Holder> library_lock_holders(const std::string& lock_dir,
                                         const std::string& proc_dir = "/proc");

// "sleep (pid 12)", "ModemManager (pid 3), sleep (pid 12)"; empty for none.
std::string holders_text(const std::vector<Holder>& holders);

}  // namespace xtool::ports
