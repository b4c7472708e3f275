// A profile as a file: read and checked before anything goes to a reader, and what a save must
// refuse. Both programs read and write profiles through these, so that each takes the other's.
#pragma once

#include <optional>
#include <string>

#include "reader_profile.h"

namespace xtool::settings {

// Reads and parses the file at `path`. Nothing when it cannot be read (`unreadable` set, and
// `error.reason` the system's reason) or is no profile (`error` the line and reason).
std::optional<ReaderProfile> read_profile_file(const std::string& path, ProfileError& error,
                                               bool& unreadable);

// A value the reader gave that its own Set would refuse would make a file no one can apply:
// "SS: the reader answered 7, which no Set takes (...)" for the first such, else empty.
std::string unsavable(const ReaderProfile& profile);

// Now in UTC, ISO 8601 to the second, as a profile's "saved".
std::string profile_time_now();

}  // namespace xtool::settings
