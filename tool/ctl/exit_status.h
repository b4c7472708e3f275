// xervctl's exit statuses, in the sysexits.h style, and the libraries' results in words.
#pragma once

#include <cstdint>
#include <string>

namespace xctl {

enum Exit : int {
  kDone = 0,
  kDiffers = 1,        // diff, apply --dry-run: the reader differs from the profile
  kUsage = 64,         // a bad option, argument or value; nothing was sent
  kBadProfile = 65,    // a profile file this version cannot take; nothing was sent
  kNoInput = 66,       // a file that cannot be read
  kUnavailable = 69,   // the port cannot be opened (9000, 9002, 9005, ...), or a library is missing
  kCantCreate = 73,    // a file that cannot be written
  kIoError = 74,       // the line failed (-1)
  kNoAnswer = 75,      // no answer in time (903, 904), or no card in time
  kRefused = 76,       // the reader refused the command or answered something unreadable
  kInterrupted = 130,  // Ctrl-C (or a termination signal): the port was closed first
};

// The exit status for a library result other than 0.
Exit exit_for(int32_t result);

// A result and what it means, e.g. "904: no complete answer in time: is the reader on, and do
// both sides' line settings match?".
std::string result_text(int32_t result);

}  // namespace xctl
