// xervctl decode: a wire trace from a file or standard input, each line with its meaning.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands.h"
#include "decoded_lines.h"
#include "interrupts.h"
#include "line_splitter.h"
#include "meaning_language.h"

namespace xctl {

namespace {

using xtool::protocol::DecodedLine;

// A line as it can stand in a message: printable ASCII, other bytes as '.', at most 80 of them.
std::string quoted(std::string_view line) {
  std::string out;
  for (const char c : line.substr(0, 80)) out += (c >= 0x20 && c < 0x7F) ? c : '.';
  if (line.size() > 80) out += "...";
  return out;
}

class Printer {
 public:
  Printer(const Context& ctx, xtool::protocol::TraceDecoder& decoder)
      : ctx_(ctx), decoder_(decoder) {}
  ~Printer() { flush(); }

  void line(std::string_view text, bool cut) {
    ++number_;
    if (cut) {
      skipped("longer than any trace line");
      return;
    }
    const DecodedLine d = decoder_.decode(text);
    if (d.kind == DecodedLine::Kind::Other) {
      if (!text.empty()) skipped("not a trace line: " + quoted(text));
      return;
    }
    if (ctx_.out.json()) {
      buffer_ += decoded_json(d).dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      buffer_ += xtool::protocol::decoded_text(d);
    }
    buffer_ += '\n';
    if (buffer_.size() >= 64 * 1024) flush();
  }

  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
  }

 private:
  void skipped(const std::string& why) {
    flush();  // the message stands after the lines before it
    ctx_.out.note("line " + std::to_string(number_) + " skipped, " + why);
  }

  const Context& ctx_;
  xtool::protocol::TraceDecoder& decoder_;
  std::string buffer_;
  std::size_t number_ = 0;
};

}  // namespace

int decode_command(const Context& ctx, const DecodeOptions& options) {
  const bool from_stdin = options.file.empty() || options.file == "-";
  const int fd = from_stdin
                     ? STDIN_FILENO
                     : ::open(options.file.c_str(), O_RDONLY);  // xervctl starts no other program
  if (fd < 0) {
    ctx.out.error(options.file + ": " + std::strerror(errno));
    return kNoInput;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!from_stdin && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ctx.out.error(options.file + ": a folder, not a trace file");
    ::close(fd);
    return kNoInput;
  }
  xtool::protocol::LineState start;
  start.protocol = ctx.options.protocol;
  start.model = options.model;
  if (ctx.options.format)
    start.format = xtool::protocol::LineFormat::from_codes(*ctx.options.format);
  xtool::protocol::TraceDecoder decoder(start, meaning_texts(ctx.options.language, ctx.out));
  Printer printer(ctx, decoder);
  LineSplitter splitter;
  auto on_line = [&](std::string_view line, bool cut) { printer.line(line, cut); };
  std::string block(64 * 1024, '\0');
  int status = kDone;
  while (!interrupts::requested()) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n > 0) {
      splitter.feed(std::string_view(block.data(), static_cast<std::size_t>(n)), on_line);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      printer.flush();
      ctx.out.error((from_stdin ? std::string("standard input") : options.file) + ": " +
                    std::strerror(errno));
      status = kIoError;
      break;
    }
    // The end for now: a trace that is still written (--follow on a file) grows on; a pipe or
    // terminal that ended has said all.
    if (!options.follow || !regular) break;
    printer.flush();
    if (interrupts::wait_for(std::chrono::milliseconds(200))) break;
  }
  splitter.finish(on_line);
  printer.flush();
  if (!from_stdin) ::close(fd);
  return status;
}

}  // namespace xctl
