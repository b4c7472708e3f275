// The scripted reader's line under Wine: a connection to the Linux relay (pty_relay, started by
// scripts/test-windows.sh on the port in $XERV_RELAY_PORT). The relay makes the pseudo-terminal,
// links it as the prefix's COM<n> and says so; then the connection carries the line's bytes both
// ways unchanged, and closing it hangs the line up. The answering thread is stopped through a
// datagram to a socket of its own, so that it waits on sockets alone.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <stdexcept>

#include "pty_reader.h"

namespace xtest {

namespace {

constexpr char kReady = 'R';
constexpr int kConnectWaitMs = 10000;

void start_winsock() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup failed");
}

sockaddr_in loopback(unsigned short port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

unsigned short relay_port() {
  const char* p = std::getenv("XERV_RELAY_PORT");
  const int port = p != nullptr ? std::atoi(p) : 0;
  if (port <= 0 || port > 65535)
    throw std::runtime_error("XERV_RELAY_PORT is not set: run this under scripts/test-windows.sh");
  return static_cast<unsigned short>(port);
}

}  // namespace

struct PtyReader::Line {
  SOCKET sock = INVALID_SOCKET;
  SOCKET stop = INVALID_SOCKET;  // a datagram to itself stops the answering thread
};

PtyReader::PtyReader(unsigned com) : com_(com), line_(std::make_unique<Line>()) {
  start_winsock();
  open_line();
}

PtyReader::~PtyReader() {
  stop_answering();
  close_line();
}

void PtyReader::open_line() {
  if (com_ == 0 || com_ > 255) throw std::runtime_error("the relay makes COM1 to COM255 only");
  const sockaddr_in a = loopback(relay_port());
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) throw std::runtime_error("no socket for the relay");
  line_->sock = s;
  const BOOL one = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  const char com = static_cast<char>(com_);
  char ready = 0;
  WSAPOLLFD p{s, POLLRDNORM, 0};
  if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::send(s, &com, 1, 0) != 1 || ::WSAPoll(&p, 1, kConnectWaitMs) != 1 ||
      ::recv(s, &ready, 1, 0) != 1 || ready != kReady) {
    close_line();
    throw std::runtime_error("the relay made no COM" + std::to_string(com_));
  }
}

void PtyReader::close_line() {
  if (line_->sock != INVALID_SOCKET) ::closesocket(line_->sock);
  line_->sock = INVALID_SOCKET;
}

PtyReader::Ready PtyReader::wait(int timeout_ms, bool or_stop) {
  WSAPOLLFD p[2];
  ULONG n = 0;
  const bool open = line_->sock != INVALID_SOCKET;
  if (open) p[n++] = {line_->sock, POLLRDNORM, 0};
  if (or_stop) p[n++] = {line_->stop, POLLRDNORM, 0};
  if (n == 0) {
    ::Sleep(static_cast<DWORD>(timeout_ms < 0 ? 0 : timeout_ms));
    return Ready::TimedOut;
  }
  if (::WSAPoll(p, n, timeout_ms) <= 0) return Ready::TimedOut;
  if (or_stop && p[n - 1].revents != 0) return Ready::Stopped;
  if (!open) return Ready::TimedOut;
  // The relay ends the connection only when its pseudo-terminal fails: nothing more to read.
  return (p[0].revents & POLLRDNORM) != 0 ? Ready::Data : Ready::Closed;
}

long PtyReader::read_some(std::uint8_t* buffer, std::size_t size) {
  return ::recv(line_->sock, reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
}

long PtyReader::write_some(const std::uint8_t* data, std::size_t size) {
  return ::send(line_->sock, reinterpret_cast<const char*>(data), static_cast<int>(size), 0);
}

void PtyReader::make_stop() {
  const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  const sockaddr_in a = loopback(0);
  if (s == INVALID_SOCKET || ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (s != INVALID_SOCKET) ::closesocket(s);
    throw std::runtime_error("no socket to stop the answering thread");
  }
  line_->stop = s;
}

void PtyReader::signal_stop() {
  sockaddr_in self{};
  int size = sizeof self;
  ::getsockname(line_->stop, reinterpret_cast<sockaddr*>(&self), &size);
  const char b = 1;
  ::sendto(line_->stop, &b, 1, 0, reinterpret_cast<const sockaddr*>(&self), size);
}

void PtyReader::drop_stop() {
  ::closesocket(line_->stop);
  line_->stop = INVALID_SOCKET;
}

}  // namespace xtest
