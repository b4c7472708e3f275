// The virtual reader beside a Windows test under Wine: xerv-sim runs on the Linux side, its
// pseudo-terminal linked as the Wine prefix's COM port. Its control lines go into the file
// $XERV_SIM_CONTROL (scripts/test-windows.sh feeds that file to it as it grows) and what it
// prints, its trace included, into $XERV_SIM_LOG.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace xwine {

using namespace std::chrono_literals;

// The COM port number of the reader ($XERV_WINE_COM).
std::string port();

// Runs control lines and returns once the reader has run them (an echo after them has come
// back). False when it did not within a few seconds.
bool sim(std::string_view lines);

// How often `text` occurs in what the reader has printed.
std::size_t sim_count(std::string_view text);
// Waits until `text` occurs at least `count` times; false after `bound`.
bool sim_wait(std::string_view text, std::size_t count, std::chrono::milliseconds bound = 5s);

// The bytes of the last frame the reader sent (its trace's last reader-to-host line that starts
// with STX), as hex pairs for its "garbage" command. Empty when there is none.
std::string last_frame_sent();

// The frames the host has sent so far (the reader's host-to-reader trace lines).
inline std::size_t host_lines() {
  return sim_count("host>rdr");
}

}  // namespace xwine
