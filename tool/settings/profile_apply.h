// A profile applied to a reader: the settings where it differs set in apply order, the reader
// reset once so that it takes them up, the PC side moved to the line and frame format the reader
// now uses, and every setting of the profile read back. xervctl apply and the window's "Apply
// settings file" both run this; each shows the outcome in its own way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "profile_compare.h"
#include "reader_profile.h"
#include "reader_readout.h"

namespace xtool::settings {

struct ApplyHooks {
  // Asked before each setting: true stops there. What is set stays set, the rest is not
  // reached, and the reader is not reset.
  std::function<bool()> stop;
  // Before each setting: how many are done, how many there are, and which comes now.
  std::function<void(std::size_t done, std::size_t total, Id next)> progress;
  // Told of each failed call at once, in order ("SS", "the reset (Reset_Device)", ...).
  std::function<void(std::string_view what, int32_t result)> failed;
};

struct NotSet {
  Id id;
  std::optional<int32_t> result;  // the failed call's result; nothing when it was not reached
};

// Why a setting was not set, which tells the user where to look: the reader refused the value
// (its code: mend the file), the reader gave no answer or the line failed (check the cable and
// the port), or the apply stopped before it.
enum class NotSetOutcome { Refused, NoAnswer, NotReached };

NotSetOutcome outcome_of(const NotSet& n);
// "refused", "no answer" or "not reached", as xervctl apply prints them.
std::string_view outcome_name(NotSetOutcome outcome);

struct ReadBack {
  Id id;
  int32_t result = 0;  // of the query
  std::string value;   // what the reader holds now
  bool matches = false;
};

struct ApplyOutcome {
  std::vector<Id> set;          // in the order set
  std::vector<NotSet> not_set;  // in apply order
  int32_t first_failure = 0;    // the first failed call's result (0: none)
  bool failed = false;
  bool stopped = false;      // nothing more was sent: the link was lost, or asked to stop
  bool interrupted = false;  // asked to stop
  bool reset = false;        // the reader was reset
  bool read_back_done = false;
  std::vector<ReadBack> read_back;  // each setting of the profile the readout compared

  bool was_set(Id id) const;
  const ReadBack* read_back_of(Id id) const;
};

ApplyOutcome apply_profile(Dispatch& d, const ReaderProfile& profile, const Readout& before,
                           const std::vector<Difference>& differences,
                           const ApplyHooks& hooks = {});

}  // namespace xtool::settings
