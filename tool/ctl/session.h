// What every command shares: the global options, the output, and the reader's port. The session
// binds both device libraries through the dispatch layer, opens the port for the protocol given
// with --protocol, sets the PC side's line and frame format when asked, and closes the port when
// it ends, whatever ends it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "decoded_trace.h"
#include "dispatch.h"
#include "exit_status.h"
#include "line_options.h"
#include "meaning_language.h"
#include "output.h"
#include "setting.h"

namespace xctl {

struct GlobalOptions {
  std::string port = "1";  // the COM number, as rs_PortOpen takes it
  xtool::settings::Protocol protocol = xtool::settings::Protocol::Xerv3;
  std::optional<LineCodes> line;      // --line; else the library's own at open
  std::optional<FormatCodes> format;  // --format
  bool json = false;
  bool trace = false;
  bool trace_decoded = false;             // --trace=decoded: each trace line with its meaning
  Language language = Language::English;  // of the meanings: --lang, else the locale
  bool quiet = false;
};

class Session {
 public:
  Session(const GlobalOptions& options, const Output& out);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Binds the libraries and opens the port: kDone, or the exit status after saying why.
  Exit open();

  xtool::Dispatch& d() { return *dispatch_; }
  const GlobalOptions& options() const { return options_; }
  const Output& out() const { return out_; }
  xtool::settings::Protocol protocol() const { return options_.protocol; }

  // The PC side's line settings and frame format, changed while the port is open.
  int32_t set_line(const LineCodes& line);
  int32_t set_format(const FormatCodes& format);

  // After a port that would not open (9000, 9005): the programs that hold it, when they can be
  // found, else (9000) those that have another port open through the library.
  void say_holders(int32_t result) const;

  // Says that `what` failed with `result` (and what the result means); returns the exit status.
  Exit failed(std::string_view what, int32_t result) const;

 private:
  GlobalOptions options_;
  const Output& out_;
  std::unique_ptr<DecodedTrace> decoded_trace_;  // --trace=decoded; ends after the port closed
  std::unique_ptr<xtool::Libraries> libs_;
  std::unique_ptr<xtool::CtlLibraries> ctl_;
  xtool::DirectRunner runner_;
  std::unique_ptr<xtool::Dispatch> dispatch_;
  bool open_ = false;
};

}  // namespace xctl
