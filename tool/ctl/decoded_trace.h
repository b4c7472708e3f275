// --trace=decoded: the libraries' wire trace taken through a pipe of xervctl's own (the window's
// trace tap) and written on standard error with each line's meaning, as `xervctl decode` prints
// it.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "trace_decoder.h"
#include "trace_tap.h"

namespace xctl {

class DecodedTrace {
 public:
  DecodedTrace(const xtool::protocol::LineState& start, const xtool::files::MeaningTexts& texts);
  ~DecodedTrace();  // writes what is left, then stops
  // Points XERV_TRACE at the pipe; false, with `error` set, when the pipe cannot be made.
  bool start(std::string& error);

 private:
  void write_waiting();
  xtool::TraceTap tap_;
  xtool::protocol::TraceDecoder decoder_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace xctl
