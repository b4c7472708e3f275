// Cuts a stream of bytes that arrives in pieces (a trace file read in blocks, a trace still being
// written) into lines: at each \n, a \r before it dropped. A line longer than the longest trace
// line is cut there and the rest of it skipped, so that no input makes the reader hold more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xctl {

class LineSplitter {
 public:
  // The libraries' longest trace line is below 10 KiB.
  static constexpr std::size_t kMaxLine = 64 * 1024;

  // Calls on_line(line, cut) for each line that `piece` ends; `cut` says that the line was longer
  // than kMaxLine and only its start is given.
  template <typename OnLine>
  void feed(std::string_view piece, OnLine&& on_line) {
    while (!piece.empty()) {
      const std::size_t nl = piece.find('\n');
      const std::string_view part = piece.substr(0, nl);
      if (!cut_) {
        const std::size_t room = kMaxLine - partial_.size();
        partial_.append(part.substr(0, room));
        if (part.size() > room) cut_ = true;
      }
      if (nl == std::string_view::npos) return;
      end_line(on_line);
      piece.remove_prefix(nl + 1);
    }
  }

  // At the end of the input: a last line without its \n.
  template <typename OnLine>
  void finish(OnLine&& on_line) {
    if (!partial_.empty() || cut_) end_line(on_line);
  }

  // Whether part of a line waits for its end.
  bool pending() const { return !partial_.empty() || cut_; }

 private:
  template <typename OnLine>
  void end_line(OnLine& on_line) {
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    on_line(std::string_view(partial_), cut_);
    partial_.clear();
    cut_ = false;
  }

  std::string partial_;
  bool cut_ = false;
};

}  // namespace xctl
