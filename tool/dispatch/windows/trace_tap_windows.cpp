// The trace tap on Windows: not there. The libraries write their trace into a file or standard
// error only (a pipe of the tap's own would need a named pipe served for every rs_PortOpen), so
// the tap declines to start and XERV_TRACE stays as the user set it.
#include "trace_tap.h"

namespace xtool {

TraceTap::TraceTap(std::size_t capacity) : capacity_(capacity) {}

TraceTap::~TraceTap() = default;

bool TraceTap::start(std::string& error) {
  error = "the line cannot be tapped on Windows; set XERV_TRACE to a file to keep the trace";
  return false;
}

TraceTap::Batch TraceTap::take(std::size_t) {
  return {};
}

}  // namespace xtool
