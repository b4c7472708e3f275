// Ctrl-C and termination signals. The first asks the running command to stop at its next
// chance, so that it ends what it sends and closes the port as usual; a second ends the program
// at once. Waits that a signal should cut short go through wait_for.
#pragma once

#include <chrono>

namespace xctl::interrupts {

// Takes the signals. POSIX: blocks SIGINT, SIGTERM and SIGHUP in this thread and in every thread
// made after it (the libraries' threads among them) and takes them on a thread of its own;
// Windows: Ctrl-C, Ctrl-Break and the console's closing, through a console control handler.
// Call first thing.
void install();

// Whether a signal has asked the command to stop.
bool requested();

// Waits for `time` or until a signal asks to stop; true when one did.
bool wait_for(std::chrono::milliseconds time);

namespace detail {
// The platform's side (posix/ or windows/) on each signal: asks the command to stop and wakes
// the waits; true when it had been asked already (the second signal, which ends the program).
bool ask_to_stop();
}  // namespace detail

}  // namespace xctl::interrupts
