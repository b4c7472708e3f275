// xervctl's figures, printed for docs/performance.md: `info` and `apply` of a whole profile, each
// run as a program against a virtual reader in this process and set against its floor, and the
// start-up of `xervctl --help`.
//
// The floor of a run is the number of commands × 100 ms (the line silence that ends every answer
// the library takes in) plus the wire time of every byte both ways at the line in force: the
// libraries open the port at 9600 baud, even parity, one stop bit and 8 data bits (XERV3) or 7
// (XERV1). A pseudo-terminal has no wire time, so the floor is what a real line would take at
// the least; the time over it is the program's start, binding and port opening, the libraries,
// and the reader's own turnaround.
//
// Each run gets a fresh reader, so that its frames both ways can be counted exactly. `info` is
// measured with the virtual reader as it comes (it takes a host frame as ended after 5 ms of
// silence: its turnaround) and with one that answers after 1 ms.
//
// Usage: ctl_bench [runs of each (5)]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "virtual_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSilenceMs = 100.0;
constexpr int kBaud = 9600;

struct Run {
  double ms = 0;
  std::size_t commands = 0;
  std::size_t bytes = 0;
  double floor_ms = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs xervctl with `args`, its output thrown away; the milliseconds from start to end.
double timed_run(const std::vector<std::string>& args, int& status) {
  std::vector<char*> argv{const_cast<char*>(XERVCTL)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, XERVCTL, &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  const auto end = Clock::now();
  posix_spawn_file_actions_destroy(&actions);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

std::unique_ptr<xsim::VirtualReader> fresh_reader(xsim::Protocol protocol, int silence_ms,
                                                  const fs::path& dir) {
  xsim::Options o;
  o.protocol = protocol;
  o.com = 61;
  o.dir = dir.string();
  o.timing.silence = std::chrono::milliseconds(silence_ms);
  auto reader = std::make_unique<xsim::VirtualReader>(o);
  reader->start();
  return reader;
}

// One run of xervctl against a reader, with the floor of what went over the line.
Run measure(xsim::VirtualReader& reader, const std::vector<std::string>& args, int expect,
            int data_bits) {
  Run run;
  int status = 0;
  run.ms = timed_run(args, status);
  if (status != expect) {
    std::fprintf(stderr, "xervctl exited %d (expected %d)\n", status, expect);
    std::exit(1);
  }
  for (const auto& f : reader.received()) {
    if (f.kind == xsim::HostFrame::Kind::Command) ++run.commands;
    run.bytes += f.raw.size();
  }
  for (const auto& b : reader.sent()) run.bytes += b.size();
  const double ms_per_byte = 1000.0 * (1 + data_bits + 1 + 1) / kBaud;
  run.floor_ms = static_cast<double>(run.commands) * kSilenceMs + run.bytes * ms_per_byte;
  return run;
}

void print(const char* what, const std::vector<Run>& runs) {
  std::vector<double> ms, ratio;
  for (const Run& r : runs) {
    ms.push_back(r.ms);
    ratio.push_back(r.ms / r.floor_ms);
  }
  const Run& r = runs.front();
  std::printf(
      "%-32s %3zu commands  %4zu bytes  floor %7.1f ms  median %7.1f ms (%.3f)  "
      "slowest %.3f\n",
      what, r.commands, r.bytes, r.floor_ms, median(ms), median(ratio),
      *std::max_element(ratio.begin(), ratio.end()));
}

// A profile that differs from a fresh reader in every setting but the frame format (whose change
// would move the line's framing under the floor's feet): the line settings change their report
// retries and time-out only.
constexpr const char* kWholeProfile =
    "[reader]\nformat = 1\nprotocol = xerv3\n[settings]\n"
    "SP = 1FF\nSH = FS0\nSJ1 = 10AFF\nSJ2 = 2000F\nSJ3 = 30180\nSJ4 = 40102\nSS = 1\nSM = 2\n"
    "SY = 5\nSR = 1101027\nSB = 13200\nSL = 02211\nSG = 1\nSV = 3\n";

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string tmpl = (fs::temp_directory_path() / "ctl-bench").string() + "-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return 1;
  const fs::path dir = tmpl;
  ::setenv("XERV_COM_DIR", dir.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  const std::string port = "61";

  std::printf("xervctl against the virtual reader, %d runs each; ratio = time / floor\n", runs);
  for (const auto protocol : {xsim::Protocol::Xerv3, xsim::Protocol::Xerv1}) {
    const bool x3 = protocol == xsim::Protocol::Xerv3;
    for (const int silence : {5, 1}) {
      std::vector<Run> info;
      for (int i = 0; i < runs; ++i) {
        auto reader = fresh_reader(protocol, silence, dir);
        info.push_back(measure(*reader,
                               {"--port", port, "--protocol", x3 ? "xerv3" : "xerv1", "info"}, 0,
                               x3 ? 8 : 7));
      }
      const std::string what = std::string("info ") + (x3 ? "XERV3" : "XERV1") + ", reader " +
                               std::to_string(silence) + " ms";
      print(what.c_str(), info);
    }
  }

  const fs::path profile = dir / "whole.ini";
  std::ofstream(profile) << kWholeProfile;
  std::vector<Run> apply;
  for (int i = 0; i < runs; ++i) {
    auto reader = fresh_reader(xsim::Protocol::Xerv3, 5, dir);
    apply.push_back(measure(*reader, {"--port", port, "apply", profile.string()}, 0, 8));
  }
  print("apply of 14 settings, XERV3", apply);

  std::vector<double> help;
  for (int i = 0; i < 20; ++i) {
    int status = 0;
    help.push_back(timed_run({"--help"}, status));
  }
  std::sort(help.begin(), help.end());
  std::printf("xervctl --help, 20 runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n",
              median(help), help.front(), help.back());
  fs::remove_all(dir);
  return 0;
}
