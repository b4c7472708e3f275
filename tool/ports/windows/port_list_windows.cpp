// The COM ports on Windows: every \\.\COMn (1..255) that the system knows. The lister opens each
// for a moment and closes it at once, since only the open tells a free port from one another
// program holds (Windows gives a port to one program at a time); the DOS device name, where the
// system has one (\Device\Serial0, a USB adapter's driver), is the device it leads to. Wine's
// COM ports made by linking dosdevices\comN have no such name, but open all the same. Wine lets
// a second program open a port that one holds; the libraries' own mark of a held port (the named
// event "Local\xerv-port-COMn", made with each rs_PortOpen) tells it there, and is looked at
// first, so that a port held through the libraries is not opened at all.
#include <windows.h>

#include <string>

#include "port_list.h"

namespace xtool::ports {

namespace {

constexpr int kMaxCom = 255;

std::string dos_device(const std::string& name) {
  char target[1024] = {};
  const DWORD n = ::QueryDosDeviceA(name.c_str(), target, sizeof target);
  return n > 0 ? std::string(target) : std::string();
}

// Whether a program holds COM<n> through the libraries (their mark, see above).
bool held_by_library(const std::string& name) {
  const HANDLE mark = ::OpenEventA(SYNCHRONIZE, FALSE, ("Local\\xerv-port-" + name).c_str());
  if (mark == nullptr) return false;
  ::CloseHandle(mark);
  return true;
}

}  // namespace

Folders default_folders() {
  Folders folders;
  folders.com_dir = "\\\\.\\";  // where the library opens COMn
  return folders;
}

std::vector<PortEntry> list_ports(const Folders& folders) {
  std::vector<PortEntry> out;
  for (int com = 1; com <= kMaxCom; ++com) {
    const std::string name = "COM" + std::to_string(com);
    PortEntry entry;
    entry.com = com;
    entry.path = folders.com_dir + name;
    entry.device = dos_device(name);
    if (held_by_library(name)) {
      entry.access = Access::InUse;
      out.push_back(std::move(entry));
      continue;
    }
    const HANDLE h = ::CreateFileA(entry.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      entry.access = Access::Ok;
    } else {
      const DWORD code = ::GetLastError();
      if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) {
        entry.access = Access::InUse;
      } else if (entry.device.empty()) {
        continue;  // no such port
      } else {
        entry.access = Access::Missing;  // a name left by a device that is gone
      }
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<PortEntry> list_ports(const Folders& folders, const Identity&) {
  return list_ports(folders);
}

}  // namespace xtool::ports
