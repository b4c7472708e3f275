/*
 * Binds both device libraries, builds the dispatch layer over a direct runner and opens the
 * reader's port, then sets the PC side's line and frame format when they were given. open() must
 * run before d() is used, since dispatch_ is created there. Every failure goes through failed(),
 * which writes the message and turns the result into an exit status. A port refused with 9000 or
 * 9005 also makes say_holders() name the programs that hold it.
 */
#include "session.h"

#include <cstdlib>

#include "library_binding.h"
#include "port_holders.h"
#include "port_list.h"

namespace xctl {

Session::Session(const GlobalOptions& options, const Output& out)
    : options_(options),
      out_(out),
      libs_(std::make_unique<xtool::Libraries>()),
      ctl_(std::make_unique<xtool::CtlLibraries>()) {}

Session::~Session() {
  // open_ is set only after rs_PortOpen succeeded. A session whose open failed, or never ran,
  // never calls rs_PortClose, and dispatch_ may still be null then.
  if (open_) dispatch_->rs_PortClose();
}

Exit Session::open() {
  const auto bound =
      xtool::bind_libraries(xtool::library_dirs(xtool::program_dir()), *libs_, *ctl_);
  // On this return dispatch_ stays null and open_ false, so the destructor does nothing.
  if (!bound.ok) {
    out_.error(bound.error);
    return kUnavailable;
  }
  dispatch_ = std::make_unique<xtool::Dispatch>(*libs_, *ctl_, runner_);
  // This is set before any call because every routed call reads CurrentModel. Any protocol other
  // than Xerv3 sends the calls to the XERV1 library.
  dispatch_->CurrentModel =
      options_.protocol == xtool::settings::Protocol::Xerv3 ? "XERV3" : "XERV1";
  // The libraries read the trace variable at each open.
  if (options_.trace) ::setenv("XERV_TRACE", "-", 1);
  // A decoded trace that cannot start is reported and dropped, and the open carries on without it.
  if (options_.trace_decoded) {
    xtool::protocol::LineState start;
    start.protocol = options_.protocol;
    if (options_.format) start.format = xtool::protocol::LineFormat::from_codes(*options_.format);
    decoded_trace_ = std::make_unique<DecodedTrace>(start, meaning_texts(options_.language, out_));
    std::string error;
    if (!decoded_trace_->start(error)) {
      out_.error("--trace=decoded: " + error);
      decoded_trace_.reset();
    }
  }
  const xtool::CString port = xtool::ToCString(options_.port);
  if (const int32_t r = dispatch_->rs_PortOpen(port.get()); r != 0) {
    const Exit e = failed("COM" + options_.port + " (rs_PortOpen)", r);
    // The exit status is fixed before the search, so say_holders only adds messages.
    if (r == 9000 || r == 9005) say_holders(r);
    return e;
  }
  // The port is marked open before the line and format are set, so a failure there still leaves
  // the port for the destructor to close.
  open_ = true;
  if (options_.line) {
    if (const int32_t r = set_line(*options_.line); r != 0)
      return failed("--line (rs_CommSettings)", r);
  }
  if (options_.format) {
    if (const int32_t r = set_format(*options_.format); r != 0) {
      return failed("--format (rs_CommFormat_Set)", r);
    }
  }
  return kDone;
}

int32_t Session::set_line(const LineCodes& l) {
  return xtool::settings::set_pc_line(d(), l);
}

int32_t Session::set_format(const FormatCodes& f) {
  return xtool::settings::set_pc_format(d(), f);
}

void Session::say_holders(int32_t result) const {
  namespace xp = xtool::ports;
  // The port option holds the COM number as text; for example, "3" gives 3, which is compared with
  // each listed port's com.
  const int com = std::atoi(options_.port.c_str());
  for (const xp::PortEntry& e : xp::list_ports(xp::default_folders())) {
    if (e.com != com) continue;
    const std::string held = xp::holders_text(xp::holders_of(e.device));
    // The first matching port that has holders ends the search, for either result.
    if (!held.empty()) {
      out_.error("COM" + options_.port + " is held by " + held);
      return;
    }
  }
  // Only 9000 goes on to the library's lock holders; 9005 ends here when no holder of the device
  // was found.
  if (result != 9000) return;
  // Another program has some port open through the library: its lock keeps this one out.
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  // An unset or empty XDG_RUNTIME_DIR falls back to /tmp as the folder searched for lock holders.
  const std::string held =
      xp::holders_text(xp::library_lock_holders(run != nullptr && *run != '\0' ? run : "/tmp"));
  if (!held.empty()) out_.error("the library is in use by " + held + ", which has a port open");
}

Exit Session::failed(std::string_view what, int32_t result) const {
  out_.error(std::string(what) + ": " + result_text(result));
  return exit_for(result);
}

}  // namespace xctl
