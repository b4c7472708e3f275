// Link figures of xerv3com.dll under Wine, printed for docs/performance.md; the Windows build of
// link_bench's first figures. scripts/test-windows.sh --bench runs it against the virtual reader:
//  - the time of a command answered by ACK ("PP"), against the floor every command pays (100 ms
//    of line silence plus the wire time of command and answer);
//  - the wake-ups of the program's threads and of the Wine server over an idle spell, first with
//    no port open (what Wine itself costs), then with the port open.
// Usage: wine_link_bench [commands (100)] [idle seconds (10)]; the port is $XERV_WINE_COM.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "xerv/xerv3com.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The Linux process ids of this program and of the Wine server, found through Wine's Z: drive.
// Files are opened by the Wine server, so /proc/self is the server; this program is the process
// whose command line names it.
struct Pids {
  std::string self, server;
};

Pids find_pids() {
  Pids p;
  const std::string status = read_all("Z:\\proc\\self\\status");
  if (const auto at = status.find("\nPid:"); at != std::string::npos)
    p.server = std::to_string(std::atol(status.c_str() + at + 5));
  WIN32_FIND_DATAA found{};
  const HANDLE h = FindFirstFileA("Z:\\proc\\*", &found);
  if (h == INVALID_HANDLE_VALUE) return p;
  do {
    const std::string name = found.cFileName;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (read_all("Z:\\proc\\" + name + "\\cmdline").find("wine_link_bench.exe") !=
        std::string::npos)
      p.self = name;
  } while (p.self.empty() && FindNextFileA(h, &found));
  FindClose(h);
  return p;
}

// Context switches of every thread of a Linux process.
long long context_switches(const std::string& pid) {
  long long total = 0;
  WIN32_FIND_DATAA found{};
  const std::string tasks = "Z:\\proc\\" + pid + "\\task\\";
  const HANDLE h = FindFirstFileA((tasks + "*").c_str(), &found);
  if (pid.empty() || h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (found.cFileName[0] == '.') continue;
    std::ifstream status(tasks + found.cFileName + "\\status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::atoll(line.substr(line.find(':') + 1).c_str());
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return total;
}

double cpu_seconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto s = [](FILETIME f) {
    return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                               f.dwLowDateTime) /
           1e7;
  };
  return s(kernel) + s(user);
}

struct Idle {
  double program;  // wake-ups per second of this program's threads
  double server;   // of the Wine server's
  double cpu_percent;
};

Idle idle_for(int seconds, const Pids& pids) {
  const long long p0 = context_switches(pids.self), s0 = context_switches(pids.server);
  const double c0 = cpu_seconds();
  Sleep(static_cast<DWORD>(seconds) * 1000);
  const long long p1 = context_switches(pids.self), s1 = context_switches(pids.server);
  const double c1 = cpu_seconds();
  return {static_cast<double>(p1 - p0) / seconds, static_cast<double>(s1 - s0) / seconds,
          (c1 - c0) * 100 / seconds};
}

}  // namespace

int main(int argc, char** argv) {
  const int commands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int idle_seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const char* port = std::getenv("XERV_WINE_COM");
  if (port == nullptr) port = "3";

  const Pids pids = find_pids();
  const Idle closed = idle_for(idle_seconds, pids);
  if (const int r = rs_PortOpen(port); r != 0) {
    std::fprintf(stderr, "rs_PortOpen failed: %d\n", r);
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < commands + 3; ++i) {
    const auto start = Clock::now();
    if (const int r = Op_Prohibition(); r != 0) {
      std::fprintf(stderr, "Op_Prohibition failed: %d\n", r);
      return 1;
    }
    if (i >= 3)  // the first few warm up the line
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const Idle open = idle_for(idle_seconds, pids);
  rs_PortClose();

  std::sort(ms.begin(), ms.end());
  // "PP" framed is 5 bytes, the ACK 1; at 9600 baud with 8 data bits, parity and one stop bit a
  // byte takes 11 bits.
  const double wire_ms = 6 * 11 * 1000.0 / 9600;
  const double floor_ms = 100 + wire_ms;
  const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
  std::printf("Command answered by ACK under Wine, %d commands\n", commands);
  std::printf("  floor: 100 ms silence + %.2f ms wire time = %.2f ms\n", wire_ms, floor_ms);
  for (const auto& [name, v] :
       {std::pair{"median", at(0.5)}, std::pair{"p99", at(0.99)}, std::pair{"max", ms.back()}})
    std::printf("  %-6s %.2f ms (%.3f x floor; %.2f ms over the silence)\n", name, v, v / floor_ms,
                v - 100);
  std::printf("Idle over %d s: wake-ups per second (context switches; Linux pids %s and %s)\n",
              idle_seconds, pids.self.c_str(), pids.server.c_str());
  std::printf("  no port open   program %.2f, Wine server %.2f, program CPU %.4f %%\n",
              closed.program, closed.server, closed.cpu_percent);
  std::printf("  port open      program %.2f, Wine server %.2f, program CPU %.4f %%\n",
              open.program, open.server, open.cpu_percent);
  return 0;
}
