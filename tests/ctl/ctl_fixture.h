// xervctl run as a technician runs it, against the virtual reader in the test process: the
// program's exit status, standard output and standard error, and the commands the reader took.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "reader_fixture.h"

namespace ctltest {

struct Result {
  int status = -1;  // the exit status; 128 + the signal for a program a signal ended
  std::string out;
  std::string err;
};

// One run of xervctl. Its environment is the test's: the port folder and lock folder of
// xtest::com_dir().
class Child {
 public:
  // With `input`, standard input is a pipe that holds it (and ends after it).
  explicit Child(const std::vector<std::string>& args, const std::string* input = nullptr) {
    xtest::com_dir();
    int out[2];
    int err[2];
    int in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        (input != nullptr && ::pipe2(in, O_CLOEXEC) != 0)) {
      throw std::runtime_error("pipe");
    }
    // Made before the fork: the child of a threaded process calls nothing that allocates.
    std::vector<char*> argv{const_cast<char*>(XERVCTL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (in[0] >= 0) ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::execv(XERVCTL, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (input != nullptr) {
      // A profile fits in the pipe's buffer: written whole before the program reads it.
      ::close(in[0]);
      const ssize_t n = ::write(in[1], input->data(), input->size());
      if (n != static_cast<ssize_t>(input->size())) ADD_FAILURE() << "input not written whole";
      ::close(in[1]);
    }
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads until `text` shows on standard error (or output), or the program ends, or a minute
  // passes.
  bool wait_for_error_text(const std::string& text) { return wait_for(result_.err, text); }
  bool wait_for_output_text(const std::string& text) { return wait_for(result_.out, text); }

  void signal(int sig) { ::kill(pid_, sig); }

  // Reads to the end and waits for the program; a program still running after two minutes is
  // killed (and the test fails on its status).
  Result finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (pump(100)) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ADD_FAILURE() << "xervctl did not end";
      }
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    done_ = true;
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
  }

 private:
  bool wait_for(const std::string& stream, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (stream.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !pump(100)) return false;
    }
    return true;
  }

  // Reads what is there; false once both pipes are at their end.
  bool pump(int timeout_ms) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0) return false;
    ::poll(fds, 2, timeout_ms);
    take(out_, fds[0].revents, result_.out);
    take(err_, fds[1].revents, result_.err);
    return out_ >= 0 || err_ >= 0;
  }
  static void take(int& fd, short revents, std::string& into) {
    if (fd < 0 || (revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      ::close(fd);
      fd = -1;
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool done_ = false;
  Result result_;
};

inline Result run(const std::vector<std::string>& args) {
  return Child(args).finish();
}

// One run with `input` on standard input.
inline Result run_with_input(const std::vector<std::string>& args, const std::string& input) {
  return Child(args, &input).finish();
}

inline std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + " ";
  return out;
}

// A virtual reader on COM<com>; its commands since the last mark.
class Reader {
 public:
  explicit Reader(xsim::Protocol protocol = xsim::Protocol::Xerv3, unsigned com = 1) {
    xsim::Options o = xtest::reader_options(protocol);
    o.com = com;
    reader_ = std::make_unique<xsim::VirtualReader>(o);
    reader_->start();
  }
  ~Reader() { reader_->stop(); }

  xsim::VirtualReader* operator->() { return reader_.get(); }
  xsim::VirtualReader& operator*() { return *reader_; }

  void mark() { mark_ = reader_->received().size(); }
  // The command texts since the mark; the EEPROM open's access code as "*".
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    const auto frames = reader_->received();
    for (std::size_t i = mark_; i < frames.size(); ++i) {
      const std::string& t = frames[i].text;
      if (frames[i].kind != xsim::HostFrame::Kind::Command) continue;
      if (t.size() == 8 && t.substr(0, 2) == "EO") {
        out.push_back("EO*");
      } else if (t.size() == 7 && t[0] == 'p') {
        out.push_back("p*");
      } else {
        out.push_back(t);
      }
    }
    return out;
  }
  // Every frame that came, control answers included.
  std::size_t frames() const { return reader_->received().size(); }
  std::string setting(const char* name) const { return reader_->setting(name).value_or("?"); }

 private:
  std::unique_ptr<xsim::VirtualReader> reader_;
  std::size_t mark_ = 0;
};

// A file in the test's folder.
inline std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = xtest::com_dir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace ctltest
