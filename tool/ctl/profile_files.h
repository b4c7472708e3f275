// Profile files for save, diff and apply: read and checked before anything goes to the reader,
// written in one go so that a failed save never leaves half a file, and differences shown.
#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "profile_compare.h"
#include "reader_profile.h"

namespace xctl {

// Reads and checks a profile for the session's protocol, from the file, or from standard input
// for "-": kDone, or the exit status after saying "FILE:LINE: reason" (kBadProfile) or why it
// cannot be read (kNoInput).
int load_profile(const Context& ctx, const std::string& file,
                 xtool::settings::ReaderProfile& profile);

// How messages name a profile: its path, or "standard input" for "-".
std::string profile_name(const std::string& file);

// Writes `text` to `path` through a new file beside it, renamed over it when complete. An
// existing file is replaced only with `force`. kDone, or kCantCreate after saying why.
int write_file(const Context& ctx, const std::string& path, const std::string& text, bool force);

// Whether `path` may be written: not when it exists and `force` is not given (kCantCreate after
// saying so).
int check_target(const Context& ctx, const std::string& path, bool force);

// Reads the reader's settings (and what says which it has) and compares them with the profile:
// kDone with `readout` and `differences` set, or the exit status of a failed read.
int compare_with_reader(const Context& ctx, Session& s,
                        const xtool::settings::ReaderProfile& profile,
                        xtool::settings::Readout& readout,
                        std::vector<xtool::settings::Difference>& differences);

// The differences as a document's array: setting, reader, file, meaning.
Json differences_json(const std::vector<xtool::settings::Difference>& differences);

// One line each: the setting, the reader's value, the file's value and what the file's means.
std::string differences_text(const std::vector<xtool::settings::Difference>& differences);

// The differences as diff shows them: one line each, or with --json {"file", "differences"}.
void print_differences(const Context& ctx, const std::string& file,
                       const std::vector<xtool::settings::Difference>& differences);

}  // namespace xctl
