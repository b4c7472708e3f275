// The port functions of the DLL under Wine: open results with Windows' own error codes, one port
// per library file across processes, a port held through the other library, the wire trace file
// and the modem lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "library.h"
#include "sim_control.h"

namespace xwine {
namespace {

// This program run again as "--open-port N" (or "--open-port-and-exit N", which leaves the port
// open as it ends): the result of rs_PortOpen in a second process.
int open_in_second_process(const std::string& number, bool close = true) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command =
      std::string("\"") + self + (close ? "\" --open-port " : "\" --open-port-and-exit ") + number;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -2;
  DWORD code = 0;
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

bool under_wine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Port, OpenResults) {
  const struct {
    const char* port;
    int result;
  } cases[] = {{nullptr, 900}, {"", 901}, {"1234", 901}, {"7a", 902}, {"99", 9002}};
  for (const auto& c : cases)
    EXPECT_EQ(rs_PortOpen(c.port), c.result) << (c.port != nullptr ? c.port : "null");
  EXPECT_EQ(rs_PortClose(), -1);
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(rs_PortOpen(port().c_str()), 9000);
  EXPECT_EQ(rs_PortClose(), 0);
  EXPECT_EQ(rs_PortClose(), -1);
}

// The lock is the library file's: a second process gets 9000 for any port while one is open.
TEST(Port, OneProcessAtATimePerLibraryFile) {
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(open_in_second_process(port()), 9000);
  EXPECT_EQ(open_in_second_process("99"), 9000);
  EXPECT_EQ(rs_PortClose(), 0);
  EXPECT_EQ(open_in_second_process(port()), 0);
}

// The port is held exclusively: the other library gets 9005 for it, and this one too while the
// other holds it; closing hands it over.
TEST(Port, PortHeldThroughTheOtherLibraryGives9005) {
  const HMODULE other = LoadLibraryA(Library::kOther);
  ASSERT_NE(other, nullptr) << Library::kOther;
  using Open = int32_t (*)(const char*);
  using Close = int32_t (*)();
  const auto other_open =
      reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(other, "rs_PortOpen")));
  const auto other_close =
      reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(other, "rs_PortClose")));
  ASSERT_TRUE(other_open != nullptr && other_close != nullptr);
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(other_open(port().c_str()), 9005);
  EXPECT_EQ(rs_PortClose(), 0);
  EXPECT_EQ(other_open(port().c_str()), 0);
  EXPECT_EQ(rs_PortOpen(port().c_str()), 9005);
  EXPECT_EQ(other_close(), 0);
  EXPECT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(rs_PortClose(), 0);
  FreeLibrary(other);
}

// A host program that unloads the library with the port open: the library stays loaded and keeps
// the port (its threads cannot be joined inside the unload) until the port is closed; then it
// goes. A process that ends with the port open ends normally.
TEST(Port, UnloadWithThePortOpenWaitsForTheClose) {
  // Loaded before (the tool's binding keeps what it binds): it cannot be seen to go.
  const bool loaded_before = GetModuleHandleA(Library::kOther) != nullptr;
  HMODULE other = LoadLibraryA(Library::kOther);
  ASSERT_NE(other, nullptr) << Library::kOther;
  using Open = int32_t (*)(const char*);
  using Close = int32_t (*)();
  const auto other_open =
      reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(other, "rs_PortOpen")));
  ASSERT_NE(other_open, nullptr);
  ASSERT_EQ(other_open(port().c_str()), 0);
  FreeLibrary(other);
  EXPECT_NE(GetModuleHandleA(Library::kOther), nullptr);
  EXPECT_EQ(rs_PortOpen(port().c_str()), 9005);
  other = LoadLibraryA(Library::kOther);
  const auto other_close =
      reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(other, "rs_PortClose")));
  EXPECT_EQ(other_close(), 0);
  FreeLibrary(other);
  if (!loaded_before) {
    EXPECT_EQ(GetModuleHandleA(Library::kOther), nullptr);
  }
  EXPECT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(open_in_second_process(port(), false), 9000);
  EXPECT_EQ(rs_PortClose(), 0);
  EXPECT_EQ(open_in_second_process(port(), false), 0);
  EXPECT_EQ(open_in_second_process(port()), 0);
}

TEST(Port, WireTraceGoesToTheFile) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  const std::string path =
      std::string(dir) + "xerv-wine-trace-" + std::to_string(GetCurrentProcessId()) + ".txt";
  DeleteFileA(path.c_str());
  _putenv_s("XERV_TRACE", path.c_str());
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  char out[17] = {};
  EXPECT_EQ(ProgVersion_Read(out), 0);
  EXPECT_EQ(rs_PortClose(), 0);
  _putenv_s("XERV_TRACE", "");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string trace = text.str();
  for (const std::string& want :
       {"rs_PortOpen COM" + port() + " (\\\\.\\COM" + port() + ")", std::string("host>rdr  02 "),
        std::string("rdr>host  02 "), std::string("rs_PortClose")})
    EXPECT_NE(trace.find(want), std::string::npos) << want << " in\n" << trace;
  DeleteFileA(path.c_str());
}

// Driving DTR and RTS succeeds and CTS and DSR read as a level; a port without modem lines (Wine's
// COM port over a pseudo-terminal answers those calls with error 50) reads them off.
TEST(Port, ModemLines) {
  ASSERT_EQ(rs_PortOpen(port().c_str()), 0);
  EXPECT_EQ(rs_SetRTS(), 0);
  EXPECT_EQ(rs_ClrRTS(), 0);
  const int cts = rs_GetCtsSignal();
  const int dsr = rs_GetDsrSignal();
  EXPECT_TRUE(cts == 0 || cts == 1) << cts;
  EXPECT_TRUE(dsr == 0 || dsr == 1) << dsr;
  EXPECT_EQ(rs_PortClose(), 0);
  EXPECT_EQ(rs_GetCtsSignal(), -1);
  if (under_wine())
    GTEST_SKIP() << "the line levels themselves: Wine's COM port over a pseudo-terminal has no "
                    "modem lines (GetCommModemStatus and EscapeCommFunction fail with error 50); "
                    "they need a real port and a loop-back plug";
}

}  // namespace
}  // namespace xwine
