/*
 * Runs each device call straight away on the caller's thread and refuses a nested call with kBusy.
 */
#include "call_runner.h"

namespace xtool {

int32_t DirectRunner::run(const std::function<int32_t()>& call) {
  if (running_) return kBusy;
  running_ = true;
  tell(true);
  const int32_t result = call();
  running_ = false;
  tell(false);
  return result;
}

}  // namespace xtool
