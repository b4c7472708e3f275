// The trace tap: lines the libraries write into its pipe come out in order, a line at a time; the
// user's own trace file still gets every line; a window that falls behind loses lines, counted;
// the pipe outlives each library's close; XERV_TRACE is given back.
#include "trace_tap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Opens the pipe as a library does at rs_PortOpen.
int open_as_library(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                0600);
}

void write_text(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Takes lines until `count` came (or were dropped), for at most ten seconds.
xtool::TraceTap::Batch take_all(xtool::TraceTap& tap, std::size_t count) {
  xtool::TraceTap::Batch all;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (all.lines.size() + all.dropped < count && std::chrono::steady_clock::now() < deadline) {
    xtool::TraceTap::Batch b = tap.take();
    for (auto& l : b.lines) all.lines.push_back(std::move(l));
    all.dropped += b.dropped;
    if (b.lines.empty()) std::this_thread::sleep_for(1ms);
  }
  return all;
}

struct TraceVariable {
  explicit TraceVariable(const char* value) {
    if (value) {
      ::setenv("XERV_TRACE", value, 1);
    } else {
      ::unsetenv("XERV_TRACE");
    }
  }
  ~TraceVariable() { ::unsetenv("XERV_TRACE"); }
};

TEST(TraceTap, LinesComeOutInOrderOneAtATimeAcrossEachOpenAndClose) {
  const TraceVariable unset(nullptr);
  std::string path;
  {
    xtool::TraceTap tap;
    std::string error;
    ASSERT_TRUE(tap.start(error)) << error;
    path = tap.path();
    ASSERT_STREQ(std::getenv("XERV_TRACE"), path.c_str());
    int fd = open_as_library(path);
    ASSERT_GE(fd, 0);
    // A line in two writes is one line; nothing shows before its end.
    write_text(fd, "     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/x)\n     0.001 host>rdr  02");
    const auto first = take_all(tap, 1);
    ASSERT_EQ(first.lines.size(), 1u);
    EXPECT_EQ(first.lines[0].text, "     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/x)");
    write_text(fd, " 53 56 03 06  |<STX>SV<ETX><ACK>|\n");
    // The library closes at rs_PortClose and opens again at the next rs_PortOpen.
    ::close(fd);
    fd = open_as_library(path);
    ASSERT_GE(fd, 0) << "the pipe still has its reader";
    write_text(fd, "     0.000 -- libxerv1 rs_PortOpen COM3 (/dev/x)\n");
    ::close(fd);
    const auto rest = take_all(tap, 2);
    ASSERT_EQ(rest.lines.size(), 2u);
    EXPECT_EQ(rest.lines[0].text, "     0.001 host>rdr  02 53 56 03 06  |<STX>SV<ETX><ACK>|");
    EXPECT_EQ(rest.lines[1].text, "     0.000 -- libxerv1 rs_PortOpen COM3 (/dev/x)");
    EXPECT_EQ(rest.dropped, 0u);
    EXPECT_LE(first.lines[0].read_at, rest.lines[0].read_at);
  }
  EXPECT_EQ(std::getenv("XERV_TRACE"), nullptr) << "given back as it was";
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TraceTap, TheUsersTraceFileGetsEveryLineAndTheVariableComesBack) {
  const std::string user = std::filesystem::temp_directory_path() /
                           ("tap-user-" + std::to_string(::getpid()) + ".trace");
  std::filesystem::remove(user);
  const TraceVariable set(user.c_str());
  {
    xtool::TraceTap tap;
    std::string error;
    ASSERT_TRUE(tap.start(error)) << error;
    EXPECT_EQ(tap.user_trace(), user);
    const int fd = open_as_library(tap.path());
    for (int i = 0; i < 50; ++i) write_text(fd, "     0.00" + std::to_string(i % 10) + " line\n");
    ::close(fd);
    EXPECT_EQ(take_all(tap, 50).lines.size(), 50u);
  }
  EXPECT_STREQ(std::getenv("XERV_TRACE"), user.c_str());
  std::ifstream in(user);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line, "     0.00" + std::to_string(lines % 10) + " line");
    ++lines;
  }
  EXPECT_EQ(lines, 50);
  EXPECT_EQ(std::filesystem::status(user).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::remove(user);
}

// A window that takes nothing: the queue holds its capacity and the rest is counted as dropped.
TEST(TraceTap, AWindowThatFallsBehindLosesLinesCounted) {
  const TraceVariable unset(nullptr);
  xtool::TraceTap tap(100);
  std::string error;
  ASSERT_TRUE(tap.start(error)) << error;
  const int fd = open_as_library(tap.path());
  int refused = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string line = "     1.000 rdr>host  06  |<ACK>| " + std::to_string(i) + "\n";
    // As the library: a write that cannot go now is lost, not waited for.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ++refused;
    if (i % 500 == 0) std::this_thread::sleep_for(1ms);  // the tap's thread gets its turn
  }
  ::close(fd);
  // Only the count of the dropped lines is taken until the tap has read everything.
  const std::size_t written = 5000 - static_cast<std::size_t>(refused);
  std::uint64_t dropped = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (dropped + 100 < written && std::chrono::steady_clock::now() < deadline) {
    dropped += tap.take(0).dropped;
    std::this_thread::sleep_for(1ms);
  }
  const auto kept = tap.take();
  EXPECT_EQ(kept.lines.size(), 100u);
  EXPECT_EQ(dropped + kept.dropped, written - 100);
  EXPECT_EQ(kept.lines.front().text, "     1.000 rdr>host  06  |<ACK>| 0");
}

// The tool may close with the port open: the library's next line fails, and the program goes on.
TEST(TraceTap, ALibraryThatWritesAfterTheTapHasGoneLosesTheLineOnly) {
  const TraceVariable unset(nullptr);
  int fd = -1;
  {
    xtool::TraceTap tap;
    std::string error;
    ASSERT_TRUE(tap.start(error)) << error;
    fd = open_as_library(tap.path());
    ASSERT_GE(fd, 0);
  }
  const std::string line = "     9.000 -- rs_PortClose\n";
  EXPECT_EQ(::write(fd, line.data(), line.size()), -1);
  EXPECT_EQ(errno, EPIPE);
  ::close(fd);
}

TEST(TraceTap, APipeThatCannotBeMadeLeavesTheVariableAlone) {
  const TraceVariable set("/tmp/users-own.trace");
  const char* old_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old_runtime ? old_runtime : "";
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent/folder", 1);
  xtool::TraceTap tap;
  std::string error;
  EXPECT_FALSE(tap.start(error));
  EXPECT_NE(error.find("/nonexistent/folder"), std::string::npos) << error;
  EXPECT_STREQ(std::getenv("XERV_TRACE"), "/tmp/users-own.trace");
  if (old_runtime) {
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
