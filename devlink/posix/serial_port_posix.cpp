// The serial port on Linux: a terminal device opened non-blocking and locked exclusively, termios
// in raw mode, modem lines through TIOCM*, and reading with poll() beside a wake-up pipe.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "serial_port.h"
#include "write_all.h"

namespace devlink {

// fd is -1 while closed; wake is the pipe pair that read_some polls (wake[0]) and wake() writes
// (wake[1]), -1 when no reader is set up.
struct SerialPort::Native {
  int fd = -1;
  bool pty = false;
  int wake[2] = {-1, -1};
};

namespace {

// Maps errno to the Windows-style codes; EWOULDBLOCK counts as access denied because it is what a
// lock held elsewhere gives, and any unlisted errno is general failure 31.
int platform_error(int e) {
  switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
    case EROFS:
      return kErrAccessDenied;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case ENOMEM:
      return kErrNotEnoughMemory;
    case EINVAL:
      return kErrInvalidParameter;
    case EIO:
      return kErrIoDevice;
    default:
      return kErrGeneralFailure;
  }
}

// Only 4800, 19200 and 38400 get their own speed; any other value, such as 115200, falls back to
// 9600.
speed_t speed_of(std::uint32_t baud) {
  switch (baud) {
    case 4800:
      return B4800;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    default:
      return B9600;
  }
}

int tiocm_bit(ModemLine line) {
  switch (line) {
    case ModemLine::Cts:
      return TIOCM_CTS;
    case ModemLine::Dsr:
      return TIOCM_DSR;
    case ModemLine::Dtr:
      return TIOCM_DTR;
    case ModemLine::Rts:
      return TIOCM_RTS;
  }
  // Reached only for a value outside the enum; bit 0 then reads as off.
  return 0;
}

}  // namespace

// Example: COM3 with no XERV_COM_DIR and no /dev/xerv/COM3 gives /dev/ttyS2; COM0 without a
// mapping gives an empty path, which open reports as file not found.
std::string com_device_path(unsigned number) {
  const std::string name = "COM" + std::to_string(number);
  if (const char* dir = std::getenv("XERV_COM_DIR"); dir != nullptr && *dir != '\0')
    return std::string(dir) + "/" + name;
  const std::string mapped = "/dev/xerv/" + name;
  struct stat st {};
  if (::stat(mapped.c_str(), &st) == 0) return mapped;
  if (number == 0) return {};
  return "/dev/ttyS" + std::to_string(number - 1);
}

bool process_ending() {
  return false;
}

SerialPort::SerialPort() : native_(std::make_unique<Native>()) {}

SerialPort::~SerialPort() {
  close();
  stop_reading();
}

// Any open port is closed first, so a second open replaces it. O_NONBLOCK keeps open from waiting
// on the line and lets write_all poll against its deadline. A flock already held elsewhere is
// reported as EBUSY, giving access denied 5.
int SerialPort::open(const std::string& path) {
  close();
  if (path.empty()) return kErrFileNotFound;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return platform_error(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return platform_error(e == EWOULDBLOCK ? EBUSY : e);
  }
  ::ioctl(fd, TIOCEXCL);
  struct stat st {};
  // Majors 136 to 143 are the Unix98 pseudo-terminal slaves; the flag later lets settings and
  // modem-line failures count as success.
  native_->pty = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
                 major(st.st_rdev) <= 143;
  native_->fd = fd;
  return 0;
}

void SerialPort::close() {
  Native& n = *native_;
  if (n.fd < 0) return;
  ::ioctl(n.fd, TIOCNXCL);
  ::close(n.fd);  // also drops the flock
  n.fd = -1;
  n.pty = false;
}

int SerialPort::apply(const LineSettings& s) {
  const Native& n = *native_;
  termios t{};
  if (::tcgetattr(n.fd, &t) != 0) return -1;
  ::cfmakeraw(&t);
  // cfmakeraw leaves flow control and parity checking to be set here: parity 1 is odd, any other
  // non-zero value even, and only stop_bits 2 selects two stop bits.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | IGNPAR | INPCK);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | (s.data_bits == 7 ? CS7 : CS8);
  if (s.parity != 0) {
    t.c_cflag |= PARENB;
    if (s.parity == 1) t.c_cflag |= PARODD;
    t.c_iflag |= INPCK;
  }
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed_of(s.baud));
  ::cfsetospeed(&t, speed_of(s.baud));
  if (::tcsetattr(n.fd, TCSANOW, &t) == 0) return 0;
  // A pseudo-terminal has no line; settings it cannot hold count as applied.
  return (n.pty && errno == EINVAL) ? 0 : -1;
}

void SerialPort::purge() {
  ::tcflush(native_->fd, TCIOFLUSH);
}

void SerialPort::request_low_latency() {
  serial_struct ss{};
  // A driver without TIOCGSERIAL keeps its own latency; this request never fails the open.
  if (::ioctl(native_->fd, TIOCGSERIAL, &ss) != 0) return;
  ss.flags |= ASYNC_LOW_LATENCY;
  ::ioctl(native_->fd, TIOCSSERIAL, &ss);
}

int SerialPort::line_state(ModemLine line) {
  int bits = 0;
  // A failed query reads as off, as the header promises for ports without modem lines.
  if (::ioctl(native_->fd, TIOCMGET, &bits) != 0) return 0;
  return (bits & tiocm_bit(line)) != 0 ? 1 : 0;
}

int SerialPort::drive_line(ModemLine line, bool on) {
  int bit = tiocm_bit(line);
  if (::ioctl(native_->fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) return 0;
  // A pseudo-terminal has no modem lines, so driving one counts as done.
  if (native_->pty) return 0;
  return platform_error(errno);
}

bool SerialPort::start_reading() {
  stop_reading();
  // Any earlier pipe is closed first; the pipe is non-blocking so wake() never stalls its caller.
  return ::pipe2(native_->wake, O_CLOEXEC | O_NONBLOCK) == 0;
}

long SerialPort::read_some(std::span<std::uint8_t> buffer) {
  const Native& n = *native_;
  pollfd fds[2] = {{n.fd, POLLIN, 0}, {n.wake[0], POLLIN, 0}};
  for (;;) {
    const int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // The wake end is checked before data, so a stop wins over waiting bytes. Its byte is never
    // read, so once woken every later read_some and wait_for_wake returns at once until
    // stop_reading.
    if (fds[1].revents != 0) return 0;
    if ((fds[0].revents & POLLIN) != 0) {
      const ssize_t got = ::read(n.fd, buffer.data(), buffer.size());
      if (got > 0) return static_cast<long>(got);
      // End of file or a real read error ends reading with -1; EAGAIN or EINTR after a readiness
      // report just polls again.
      if (got == 0 || (errno != EAGAIN && errno != EINTR)) return -1;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      return -1;
    }
  }
}

void SerialPort::wait_for_wake() {
  pollfd p{native_->wake[0], POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

void SerialPort::wake() {
  // Before start_reading this does nothing; a write into a full pipe is ignored because the pipe
  // is already readable.
  if (native_->wake[1] < 0) return;
  const char b = 1;
  [[maybe_unused]] auto n = ::write(native_->wake[1], &b, 1);
}

void SerialPort::stop_reading() {
  for (int& w : native_->wake) {
    if (w >= 0) ::close(w);
    w = -1;
  }
}

bool SerialPort::write_all(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  return devlink::write_all(native_->fd, bytes, deadline);
}

std::size_t SerialPort::unread() const {
  int n = 0;
  // Reads 0 while closed or when the driver cannot count.
  return native_->fd >= 0 && ::ioctl(native_->fd, FIONREAD, &n) == 0 && n > 0
             ? static_cast<std::size_t>(n)
             : 0;
}

}  // namespace devlink
