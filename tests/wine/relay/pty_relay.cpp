// The reader's end of a COM port for the Linux test suites built as Windows programs: under Wine a
// COM port is a Linux device, which a Windows program cannot make, so it asks this Linux program.
//
// Each connection to 127.0.0.1:<port> names a COM number in its first byte. The relay then makes
// a pseudo-terminal (raw, its slave held open so that the master never reads as hung up while no
// library has the port), links the slave as <folder>/com<n> (the Wine prefix's dosdevices folder),
// answers one byte once the link is in place, and from then on relays bytes both ways unchanged:
// what it reads in one go it writes in one go. Closing the connection closes the pseudo-terminal,
// which a library with the port open sees as a hang-up; a new connection is the device back.
//
//   pty_relay FOLDER PORT_FILE
// writes the TCP port it listens on into PORT_FILE (whole, once it listens) and runs until its
// parent ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kReady = 'R';

// One test's device: its connection and its pseudo-terminal, with what waits to go either way.
struct Line {
  int sock = -1;
  int master = -1;
  int slave = -1;
  std::string link;  // <folder>/com<n>, once made
  std::string slave_name;
  std::vector<std::uint8_t> to_master, to_sock;
  bool closed = false;
};

void close_line(Line& l) {
  if (!l.link.empty()) {
    // Only the link to this device: a newer connection may already have taken the name.
    char target[256];
    const ssize_t n = ::readlink(l.link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == l.slave_name)
      ::unlink(l.link.c_str());
  }
  for (int fd : {l.sock, l.master, l.slave})
    if (fd >= 0) ::close(fd);
  l.sock = l.master = l.slave = -1;
  l.closed = true;
}

// Makes the pseudo-terminal for COM<com> and links it; false when it cannot.
bool make_device(Line& l, const std::string& folder, unsigned com) {
  l.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (l.master < 0 || ::grantpt(l.master) != 0 || ::unlockpt(l.master) != 0) return false;
  l.slave_name = ::ptsname(l.master);
  l.slave = ::open(l.slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (l.slave < 0) return false;
  termios t{};
  if (::tcgetattr(l.slave, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(l.slave, TCSANOW, &t);
  }
  // Replaced in one step, so that a library never finds the port missing.
  const std::string link = folder + "/com" + std::to_string(com);
  const std::string temporary = link + ".new";
  ::unlink(temporary.c_str());
  if (::symlink(l.slave_name.c_str(), temporary.c_str()) != 0 ||
      ::rename(temporary.c_str(), link.c_str()) != 0)
    return false;
  l.link = link;
  return true;
}

// Writes what it can of `data` to fd now; keeps the rest in `pending`. False on an error.
bool pass_on(int fd, bool socket, const std::uint8_t* data, std::size_t size,
             std::vector<std::uint8_t>& pending) {
  ssize_t n = 0;
  if (pending.empty()) {
    n = socket ? ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(fd, data, size);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (n < 0) n = 0;
  }
  pending.insert(pending.end(), data + n, data + size);
  return true;
}

// The first byte of a new connection: the COM number. Makes the device and says it is there.
void start_line(Line& l, const std::string& folder) {
  std::uint8_t com = 0;
  if (::recv(l.sock, &com, 1, 0) != 1 || com == 0 || !make_device(l, folder, com) ||
      ::send(l.sock, &kReady, 1, MSG_NOSIGNAL) != 1) {
    if (com != 0)
      std::fprintf(stderr, "pty_relay: no device for COM%u: %s\n", com, std::strerror(errno));
    close_line(l);
  }
}

// Reads what fd holds and passes it on to the other side in one write. False when the line ends.
bool relay(Line& l, bool from_sock) {
  std::uint8_t buf[4096];
  const int from = from_sock ? l.sock : l.master;
  const ssize_t n = from_sock ? ::recv(from, buf, sizeof buf, 0) : ::read(from, buf, sizeof buf);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  const auto size = static_cast<std::size_t>(n);
  return from_sock ? pass_on(l.master, false, buf, size, l.to_master)
                   : pass_on(l.sock, true, buf, size, l.to_sock);
}

// Writes what waits for fd. False on an error.
bool flush(int fd, bool socket, std::vector<std::uint8_t>& pending) {
  const ssize_t n = socket ? ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                           : ::write(fd, pending.data(), pending.size());
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
  pending.erase(pending.begin(), pending.begin() + n);
  return true;
}

int listen_on_loopback(const char* port_file) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 16) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    return -1;
  const std::string temporary = std::string(port_file) + ".new";
  std::ofstream(temporary) << ntohs(a.sin_port) << '\n';
  if (::rename(temporary.c_str(), port_file) != 0) return -1;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pty_relay FOLDER PORT_FILE\n");
    return 64;
  }
  // Ends with the script that started it, whatever way that ends.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return 0;
  const std::string folder = argv[1];
  const int listener = listen_on_loopback(argv[2]);
  if (listener < 0) {
    std::perror("pty_relay: cannot listen");
    return 1;
  }
  std::list<Line> lines;
  for (;;) {
    // Each side is read only while nothing waits to go to the other, so a slow side holds the
    // other back rather than filling memory.
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Line& l : lines) {
      const bool started = l.master >= 0;
      fds.push_back({l.sock,
                     static_cast<short>((l.to_master.empty() ? POLLIN : 0) |
                                        (l.to_sock.empty() ? 0 : POLLOUT)),
                     0});
      fds.push_back({started ? l.master : -1,
                     static_cast<short>((l.to_sock.empty() ? POLLIN : 0) |
                                        (l.to_master.empty() ? 0 : POLLOUT)),
                     0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("pty_relay: poll");
      return 1;
    }
    std::size_t i = 1;
    for (Line& l : lines) {
      const short sock = fds[i++].revents;
      const short master = fds[i++].revents;
      if (l.master < 0) {
        if (sock != 0) start_line(l, folder);
        continue;
      }
      bool ok = true;
      if (ok && (sock & POLLOUT) != 0) ok = flush(l.sock, true, l.to_sock);
      if (ok && (master & POLLOUT) != 0) ok = flush(l.master, false, l.to_master);
      if (ok && (sock & (POLLIN | POLLHUP | POLLERR)) != 0) ok = relay(l, true);
      if (ok && (master & POLLIN) != 0) ok = relay(l, false);
      if (ok && (master & (POLLHUP | POLLERR)) != 0 && (master & POLLIN) == 0) ok = false;
      if (!ok) close_line(l);
    }
    lines.remove_if([](const Line& l) { return l.closed; });
    if ((fds[0].revents & POLLIN) != 0) {
      const int s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (s >= 0) {
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        lines.emplace_back().sock = s;
      }
    }
  }
}
