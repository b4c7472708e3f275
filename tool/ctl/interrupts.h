// Ctrl-C and termination signals. The first asks the running command to stop at its next
// chance, so that it ends what it sends and closes the port as usual; a second ends the program
// at once. Waits that a signal should cut short go through wait_for.
#pragma once

#include <chrono>

namespace xctl::interrupts {

// Blocks SIGINT, SIGTERM and SIGHUP in this thread and in every thread made after it (the
// libraries' threads among them), and takes them on a thread of its own. Call first thing.
void install();

// Whether a signal has asked the command to stop.
bool requested();

// Waits for `time` or until a signal asks to stop; true when one did.
bool wait_for(std::chrono::milliseconds time);

}  // namespace xctl::interrupts
