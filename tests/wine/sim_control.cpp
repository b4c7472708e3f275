/*
 * Drives the reader simulator through two files: control lines are appended to the file named by
 * XERV_SIM_CONTROL, and what the simulator prints is read back from the file named by
 * XERV_SIM_LOG. The log is re-read whole on each query. sim appends the lines plus an echo of a
 * fresh marker, then waits until that marker shows up. sim_count, sim_wait and last_frame_sent all
 * scan that log.
 */
#include "sim_control.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace xwine {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable gives an empty string, so the file opens below simply fail.
  return v != nullptr ? v : "";
}

std::string log_text() {
  // If the log cannot be opened yet, nothing is inserted and the text comes back empty, so counts
  // stay at zero and waits keep polling.
  std::ifstream in(env("XERV_SIM_LOG"), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

std::string port() {
  return env("XERV_WINE_COM");
}

bool sim(std::string_view lines) {
  // The counter makes each marker unique within the process, so an echo left over from an earlier
  // call never satisfies this one. Waiting for "ran-1\n" with its newline also keeps it from
  // matching "ran-12\n".
  static int serial = 0;
  const std::string mark = "ran-" + std::to_string(++serial);
  {
    std::ofstream out(env("XERV_SIM_CONTROL"), std::ios::app | std::ios::binary);
    // The stream closes at the end of this block, which flushes the lines before the wait starts.
    out << lines << "\necho " << mark << '\n';
  }
  return sim_wait(mark + "\n", 1);
}

std::size_t sim_count(std::string_view text) {
  const std::string all = log_text();
  std::size_t n = 0;
  // The search restarts one byte past each hit, so overlapping hits count: "aa" occurs twice in
  // "aaa".
  for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
  return n;
}

bool sim_wait(std::string_view text, std::size_t count, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (sim_count(text) < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::string last_frame_sent() {
  const std::string all = log_text();
  std::string found;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("rdr>host  02 ");
    if (at == std::string::npos) continue;
    // The tag before "02 " is 10 characters long, so the copied text begins at the "02" pair
    // itself.
    const std::size_t from = at + 10;
    // The copy stops before "  |", or runs to the end of the line when that is absent. Because
    // later lines overwrite `found`, the last match wins.
    const std::size_t bar = line.find("  |", from);
    found = line.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
  }
  return found;
}

}  // namespace xwine
