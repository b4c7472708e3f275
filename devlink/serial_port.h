// The serial port: finding COM<n>, exclusive open, line settings, modem lines, and the reading and
// writing the link engine does on it. The platform's side is in posix/serial_port_posix.cpp
// (termios, poll and a wake-up pipe) or windows/serial_port_windows.cpp (a COM handle with
// overlapped I/O and events).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace devlink {

struct LineSettings {
  std::uint32_t baud = 9600;
  std::uint8_t data_bits = 8;
  std::uint8_t parity = 2;     // 0 none, 1 odd, 2 even
  std::uint8_t stop_bits = 0;  // 0 one stop bit, 2 two stop bits
};

// Error codes in the numbering callers know from Windows; rs_PortOpen answers 9000 plus one of
// them (on Windows the system's own code, on Linux the one that matches errno).
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrNotEnoughMemory = 8;
inline constexpr int kErrGeneralFailure = 31;
inline constexpr int kErrNotSupported = 50;
inline constexpr int kErrInvalidParameter = 87;
inline constexpr int kErrIoDevice = 1117;

enum class ModemLine { Cts, Dsr, Dtr, Rts };

// The device that COM<number> names. Linux: $XERV_COM_DIR/COM<n> when the variable is set, else
// /dev/xerv/COM<n> when it exists, else /dev/ttyS<n-1> (empty for number 0 without a folder).
// Windows: \\.\COM<n>.
std::string com_device_path(unsigned number);

// True while the process is ending with the library still loaded: on Windows, after ExitProcess
// has ended every other thread (the link's too, so they cannot be joined) and the system is
// about to close every handle. Never on Linux, where exit() leaves the threads running.
bool process_ending();

class SerialPort {
 public:
  using Clock = std::chrono::steady_clock;

  SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  // Opens the device exclusively. Returns 0, or one of the error codes above.
  int open(const std::string& path);
  void close();

  // These line settings, raw (no flow control, no character processing). Returns 0 or -1.
  int apply(const LineSettings& settings);
  // Discards what waits to be sent or read.
  void purge();
  // Asks the driver not to hold back received bytes (USB adapters otherwise wait up to 16 ms).
  void request_low_latency();

  // Modem lines. A device without them (a pseudo-terminal, or a port whose driver says the
  // calls are not supported) reads them as off, and driving them succeeds.
  int line_state(ModemLine line);           // 1 on, 0 off
  int drive_line(ModemLine line, bool on);  // 0, or an error code of the numbering above

  // The reading side, for one reading thread between start_reading() and stop_reading():
  // start_reading makes the wake-up (false when it cannot); read_some waits, without polling,
  // until bytes arrive or wake() is called, and returns the count it read, 0 when woken, or -1
  // when the line failed (a hang-up, a read error); wait_for_wake then only waits for wake().
  // stop_reading, after the reading thread has ended, drops the wake-up.
  bool start_reading();
  long read_some(std::span<std::uint8_t> buffer);
  void wait_for_wake();
  void wake();
  void stop_reading();

  // Writes every byte, waiting for room up to `deadline`. False on an error or the deadline.
  // Safe beside a reading thread.
  bool write_all(std::span<const std::uint8_t> bytes, Clock::time_point deadline);
  // The bytes the driver holds that nobody has read yet.
  std::size_t unread() const;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace devlink
