// How a device call is run. The dispatch layer hands every call to a runner; the window's runner
// keeps the window alive during the call, the direct runner (tests, tools without a window) just
// calls.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace xtool {

// The result of a call refused because another one runs (the libraries' "failed" result).
inline constexpr int32_t kBusy = -1;

class CallRunner {
 public:
  virtual ~CallRunner() = default;
  // Runs the call and returns its result. A call asked for while another is still running is not
  // made and gives kBusy.
  virtual int32_t run(const std::function<int32_t()>& call) = 0;
  // Runs a query that only copies what the library already holds (the card store's status,
  // results and tracks) and never waits on the line: at once, on the caller's thread, with no
  // event loop turning meanwhile. Refused with kBusy while a call runs. A query is no call in
  // the sense of busy() and the call observer.
  int32_t query(const std::function<int32_t()>& call) const { return busy() ? kBusy : call(); }
  // True while a call made with run() is in progress.
  virtual bool busy() const = 0;

  // Told true when a call made with run() starts and false when it has ended.
  using CallObserver = std::function<void(bool running)>;
  void set_call_observer(CallObserver observer) { observer_ = std::move(observer); }

 protected:
  void tell(bool running) const {
    if (observer_) observer_(running);
  }

 private:
  CallObserver observer_;
};

class DirectRunner final : public CallRunner {
 public:
  int32_t run(const std::function<int32_t()>& call) override;
  bool busy() const override { return running_; }

 private:
  bool running_ = false;
};

}  // namespace xtool
