// Holders found from /proc: each process's open files and the master side of pseudo-terminals.
#include "port_holders.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace xtool::ports {

namespace {

// Every name of a folder but . and ..; none when it cannot be read.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

std::string link_target(const std::string& path) {
  char buffer[4096];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The terminal number of a pseudo-terminal's slave path, "/dev/pts/4" -> "4"; empty for others.
std::string pts_index(const std::string& device) {
  constexpr std::string_view prefix = "/dev/pts/";
  if (device.compare(0, prefix.size(), prefix) != 0) return {};
  const std::string rest = device.substr(prefix.size());
  return all_digits(rest) ? rest : std::string();
}

// Whether the descriptor's fdinfo names the master side of terminal `index` ("tty-index:").
bool is_master_of(const std::string& fdinfo, const std::string& index) {
  std::ifstream in(fdinfo);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("tty-index:", 0) != 0) continue;
    std::string value = line.substr(10);
    value.erase(0, value.find_first_not_of(" \t"));
    return value == index;
  }
  return false;
}

std::string program_of(const std::string& proc_dir, const std::string& pid) {
  std::ifstream in(proc_dir + "/" + pid + "/comm");
  std::string name;
  std::getline(in, name);
  return name.empty() ? "a program" : name;
}

}  // namespace

namespace {

// The processes but this one with an open file whose path `wanted` accepts. `line_end`, when not
// empty, is a pseudo-terminal's number: a process that holds its master side is left out.
template <typename Wanted>
std::vector<Holder> holders_where(const std::string& proc_dir, Wanted wanted,
                                  const std::string& line_end) {
  std::vector<Holder> holders;
  const std::string self = std::to_string(::getpid());
  for (const std::string& pid : names_in(proc_dir)) {
    if (!all_digits(pid) || pid == self) continue;
    const std::string fd_dir = proc_dir + "/" + pid + "/fd";
    bool holds = false;
    bool master = false;
    for (const std::string& fd : names_in(fd_dir)) {
      const std::string target = link_target(fd_dir + "/" + fd);
      if (wanted(target)) holds = true;
      if (!line_end.empty() && (target == "/dev/ptmx" || target == "/dev/pts/ptmx") &&
          is_master_of(proc_dir + "/" + pid + "/fdinfo/" + fd, line_end)) {
        master = true;
      }
    }
    if (holds && !master) holders.push_back({std::atoi(pid.c_str()), program_of(proc_dir, pid)});
  }
  std::sort(holders.begin(), holders.end(),
            [](const Holder& a, const Holder& b) { return a.pid < b.pid; });
  return holders;
}

}  // namespace

std::vector<Holder> holders_of(const std::string& device, const std::string& proc_dir) {
  if (device.empty()) return {};
  return holders_where(
      proc_dir, [&](const std::string& target) { return target == device; }, pts_index(device));
}

std::vector<Holder> library_lock_holders(const std::string& lock_dir, const std::string& proc_dir) {
  const std::string prefix = lock_dir + "/xerv-port-";
  const std::string suffix = ".lock";
  return holders_where(
      proc_dir,
      [&](const std::string& target) {
        return target.size() > prefix.size() + suffix.size() &&
               target.compare(0, prefix.size(), prefix) == 0 &&
               target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0;
      },
      std::string());
}

}  // namespace xtool::ports
