// The serial port on Windows: \\.\COM<n> opened for overlapped I/O, its line through the DCB, and
// reading that waits on events, never polling.
//
// Receiving: the read time-outs are all zero, so an overlapped ReadFile of one byte completes
// when a byte arrives and not before; the receive thread waits for it together with its wake-up
// event, then takes what else the driver holds (ClearCommError's count) with a second read that
// completes at once. This works the same on Windows and under Wine, where a read with interval
// time-outs is not completed when bytes arrive.
#include <windows.h>

#include <algorithm>

#include "serial_port.h"

namespace devlink {

namespace {

// An event for one kind of overlapped operation, kept for the port's life.
class Overlapped {
 public:
  Overlapped() { ov_.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~Overlapped() {
    if (ov_.hEvent != nullptr) ::CloseHandle(ov_.hEvent);
  }
  Overlapped(const Overlapped&) = delete;
  Overlapped& operator=(const Overlapped&) = delete;
  bool ok() const { return ov_.hEvent != nullptr; }
  OVERLAPPED* get() {
    ::ResetEvent(ov_.hEvent);
    ov_.Internal = ov_.InternalHigh = 0;
    ov_.Offset = ov_.OffsetHigh = 0;
    return &ov_;
  }
  HANDLE event() const { return ov_.hEvent; }

 private:
  OVERLAPPED ov_{};
};

// Any function of this file: its address finds the library it was linked into.
void anchor() {}

// Under Wine a COM port may be linked to a pseudo-terminal, which cannot hold data bits or parity.
bool under_wine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Windows' own codes are the numbering rs_PortOpen answers in; 0 never counts as success here.
int last_error() {
  const DWORD e = ::GetLastError();
  return e == 0 ? kErrGeneralFailure : static_cast<int>(e);
}

}  // namespace

struct SerialPort::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE port_guard = nullptr;  // the port's named event (see open)
  HANDLE wake = nullptr;
  HMODULE pinned = nullptr;  // this library, held loaded while its threads run (see start_reading)
  Overlapped read;
  Overlapped write;
};

std::string com_device_path(unsigned number) {
  return "\\\\.\\COM" + std::to_string(number);
}

bool process_ending() {
  using ShutdownInProgress = BOOLEAN(WINAPI*)();
  static const auto in_progress = reinterpret_cast<ShutdownInProgress>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
  return in_progress != nullptr && in_progress() != 0;
}

SerialPort::SerialPort() : native_(std::make_unique<Native>()) {}

SerialPort::~SerialPort() {
  if (process_ending()) return;  // the system closes the handles
  close();
  stop_reading();
}

int SerialPort::open(const std::string& path) {
  close();
  Native& n = *native_;
  if (!n.read.ok() || !n.write.ok()) return kErrNotEnoughMemory;
  const HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_error();
  // Windows opens a COM port for one handle at a time (a second opener gets error 5); Wine does
  // not, so a named event per port keeps a second opener through these libraries out there too.
  const std::string guard_name = "Local\\xerv-port-" + path.substr(path.find_last_of('\\') + 1);
  const HANDLE guard = ::CreateEventA(nullptr, TRUE, FALSE, guard_name.c_str());
  if (guard == nullptr || ::GetLastError() == ERROR_ALREADY_EXISTS) {
    if (guard != nullptr) ::CloseHandle(guard);
    ::CloseHandle(h);
    return kErrAccessDenied;
  }
  ::SetupComm(h, 4096, 4096);
  // All zero: a read waits until its bytes are there, a write until it is done; the link keeps
  // its own deadlines.
  COMMTIMEOUTS t{};
  ::SetCommTimeouts(h, &t);
  ::SetCommMask(h, 0);
  n.handle = h;
  n.port_guard = guard;
  return 0;
}

void SerialPort::close() {
  Native& n = *native_;
  if (n.handle == INVALID_HANDLE_VALUE) return;
  ::CloseHandle(n.handle);
  ::CloseHandle(n.port_guard);
  n.handle = INVALID_HANDLE_VALUE;
  n.port_guard = nullptr;
}

int SerialPort::apply(const LineSettings& s) {
  const HANDLE h = native_->handle;
  DCB d{};
  d.DCBlength = sizeof d;
  if (!::GetCommState(h, &d)) return -1;
  d.BaudRate = s.baud;
  d.ByteSize = s.data_bits == 7 ? 7 : 8;
  d.Parity = s.parity == 0 ? NOPARITY : s.parity == 1 ? ODDPARITY : EVENPARITY;
  d.StopBits = s.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
  d.fBinary = TRUE;
  d.fParity = s.parity != 0;
  d.fOutxCtsFlow = FALSE;
  d.fOutxDsrFlow = FALSE;
  d.fDtrControl = DTR_CONTROL_ENABLE;
  d.fRtsControl = RTS_CONTROL_ENABLE;
  d.fDsrSensitivity = FALSE;
  d.fTXContinueOnXoff = TRUE;
  d.fOutX = FALSE;
  d.fInX = FALSE;
  d.fErrorChar = FALSE;
  d.fNull = FALSE;
  d.fAbortOnError = FALSE;
  if (::SetCommState(h, &d)) return 0;
  if (!under_wine() || ::GetLastError() != ERROR_INVALID_PARAMETER) return -1;
  // Wine passes the settings on to the terminal behind the port; a pseudo-terminal refuses data
  // bits and parity it cannot hold. It has no line: when it takes the rest, the settings count as
  // applied, as the Linux build does for a pseudo-terminal.
  d.ByteSize = 8;
  d.Parity = NOPARITY;
  d.fParity = FALSE;
  return ::SetCommState(h, &d) ? 0 : -1;
}

void SerialPort::purge() {
  ::PurgeComm(native_->handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void SerialPort::request_low_latency() {
  // The latency of a USB adapter is its driver's setting on Windows (the port's Advanced
  // properties); there is no call for it.
}

int SerialPort::line_state(ModemLine line) {
  DWORD bits = 0;
  if (!::GetCommModemStatus(native_->handle, &bits)) return 0;
  const DWORD bit = line == ModemLine::Cts ? MS_CTS_ON : line == ModemLine::Dsr ? MS_DSR_ON : 0;
  return (bits & bit) != 0 ? 1 : 0;
}

int SerialPort::drive_line(ModemLine line, bool on) {
  DWORD f = 0;
  if (line == ModemLine::Dtr)
    f = on ? SETDTR : CLRDTR;
  else if (line == ModemLine::Rts)
    f = on ? SETRTS : CLRRTS;
  else
    return kErrInvalidParameter;
  if (::EscapeCommFunction(native_->handle, f)) return 0;
  // A device without modem lines (Wine's pseudo-terminal, some virtual ports) says so.
  const int e = last_error();
  return e == kErrNotSupported ? 0 : e;
}

// While the link's threads run they hold a reference on the library, so that a host program's
// FreeLibrary with the port open leaves it loaded: its unload could not wait for the threads
// (a thread ends under the loader lock that the unload holds), and code they run must not go
// away under them. rs_PortClose, stopping the threads, lets it go.
bool SerialPort::start_reading() {
  stop_reading();
  Native& n = *native_;
  n.wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (n.wake == nullptr) return false;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&anchor), &n.pinned))
    n.pinned = nullptr;
  return true;
}

long SerialPort::read_some(std::span<std::uint8_t> buffer) {
  Native& n = *native_;
  if (buffer.empty()) return -1;
  DWORD got = 0;
  OVERLAPPED* ov = n.read.get();
  if (!::ReadFile(n.handle, buffer.data(), 1, &got, ov)) {
    if (::GetLastError() != ERROR_IO_PENDING) return -1;
    const HANDLE events[2] = {n.read.event(), n.wake};
    const DWORD w = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (w != WAIT_OBJECT_0) {
      ::CancelIoEx(n.handle, ov);
      ::GetOverlappedResult(n.handle, ov, &got, TRUE);
      return w == WAIT_OBJECT_0 + 1 ? 0 : -1;
    }
    if (!::GetOverlappedResult(n.handle, ov, &got, FALSE)) return -1;
  }
  if (got == 0) return -1;  // a read of one byte with no time-out ends empty only on a failure
  const std::size_t more = std::min(unread(), buffer.size() - 1);
  if (more == 0) return 1;
  DWORD rest = 0;
  ov = n.read.get();
  if (!::ReadFile(n.handle, buffer.data() + 1, static_cast<DWORD>(more), &rest, ov)) {
    if (::GetLastError() != ERROR_IO_PENDING || !::GetOverlappedResult(n.handle, ov, &rest, TRUE))
      return 1;
  }
  return 1 + static_cast<long>(rest);
}

void SerialPort::wait_for_wake() {
  ::WaitForSingleObject(native_->wake, INFINITE);
}

void SerialPort::wake() {
  if (native_->wake != nullptr) ::SetEvent(native_->wake);
}

void SerialPort::stop_reading() {
  Native& n = *native_;
  if (n.wake != nullptr) ::CloseHandle(n.wake);
  n.wake = nullptr;
  if (n.pinned != nullptr) ::FreeLibrary(n.pinned);
  n.pinned = nullptr;
}

bool SerialPort::write_all(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  Native& n = *native_;
  while (!bytes.empty()) {
    DWORD done = 0;
    OVERLAPPED* ov = n.write.get();
    if (!::WriteFile(n.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, ov)) {
      if (::GetLastError() != ERROR_IO_PENDING) return false;
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      const DWORD w =
          ::WaitForSingleObject(n.write.event(), left > 0 ? static_cast<DWORD>(left) : 0);
      if (w != WAIT_OBJECT_0) ::CancelIoEx(n.handle, ov);
      if (!::GetOverlappedResult(n.handle, ov, &done, TRUE)) return false;
    }
    if (done == 0) return false;
    bytes = bytes.subspan(std::min<std::size_t>(done, bytes.size()));
  }
  return true;
}

std::size_t SerialPort::unread() const {
  DWORD errors = 0;
  COMSTAT stat{};
  if (!::ClearCommError(native_->handle, &errors, &stat)) return 0;
  return stat.cbInQue;
}

}  // namespace devlink
