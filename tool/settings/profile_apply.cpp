/*
 * Applies a profile's differences through one Applier per call. First each Set goes out in apply
 * order. If anything was set and the link still holds, one Reset_Device follows, then the PC side
 * follows SR and SN, then the profile's settings are queried back. Every step writes into the same
 * ApplyOutcome, and fail records each failing call there. Once the link is lost or the stop hook
 * answers true, nothing more is sent.
 */
#include "profile_apply.h"

#include <algorithm>

#include "pc_side.h"
#include "setting_calls.h"
#include "setting_values.h"

namespace xtool::settings {

namespace {

class Applier {
 public:
  Applier(Dispatch& d, const ApplyHooks& hooks) : d_(d), hooks_(hooks) {}

  // Only the first failure's result is kept. stopped never goes back to false, and link_lost
  // decides whether this failure also ends the apply.
  void fail(std::string_view what, int32_t result) {
    if (hooks_.failed) hooks_.failed(what, result);
    if (!o_.failed) o_.first_failure = result;
    o_.failed = true;
    o_.stopped = o_.stopped || link_lost(result);
  }

  // Sets each difference in apply order; a refusal leaves that one out, a lost link ends it.
  void set_all(const std::vector<Difference>& order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      const Difference& d = order[i];
      // The stop hook is asked before each setting, and only while the apply has not stopped. Each
      // difference after that goes to not_set with no result, which outcome_of reports as not
      // reached.
      if (!o_.stopped && hooks_.stop && hooks_.stop()) {
        o_.stopped = true;
        o_.interrupted = true;
      }
      if (o_.stopped) {
        o_.not_set.push_back({d.id, std::nullopt});
        continue;
      }
      if (hooks_.progress) hooks_.progress(i, order.size(), d.id);
      const Reply r = set_setting(d_, d.id, d.file);
      if (r.result == 0) {
        o_.set.push_back(d.id);
        continue;
      }
      fail(setting(d.id).name, r.result);
      o_.not_set.push_back({d.id, r.result});
    }
  }

  // After the reset the reader talks with the line settings and frame format it was given: the
  // PC side follows before the next command.
  void follow_on_pc_side(const ReaderProfile& profile) {
    // The PC side moves only for what was actually set, so a refused SR leaves the PC line as it
    // was.
    if (o_.was_set(Id::SR)) {
      if (const int32_t r = set_pc_line(d_, line_of_reader(profile.find(Id::SR)->value)); r != 0)
        fail("the PC side's line (rs_CommSettings)", r);
    }
    if (o_.was_set(Id::SN)) {
      if (const int32_t r = set_pc_format(d_, format_of_reader(profile.find(Id::SN)->value));
          r != 0) {
        fail("the PC side's frame format (rs_CommFormat_Set)", r);
      }
    }
  }

  // Every setting of the profile that the readout compared, queried again.
  void read_back(const ReaderProfile& profile, const Readout& before) {
    o_.read_back_done = true;
    for (const Reading& r : before.readings) {
      if (r.step.kind != SweepStep::Kind::Setting) continue;
      const ProfileSetting* p = profile.find(r.step.setting);
      if (p == nullptr) continue;
      const Reply now = query_setting(d_, p->id);
      ReadBack b{p->id, now.result, now.value, false};
      if (now.result != 0) {
        o_.read_back.push_back(std::move(b));
        fail(std::string(setting(p->id).name) + " read back", now.result);
        // A lost link ends the read-back. A failed query that is not a lost link is kept with
        // matches false, and the remaining settings are still queried.
        if (o_.stopped) break;
        continue;
      }
      // This is the same test compare uses: only the part of each value that a Set decides, judged
      // by the profile's protocol.
      b.matches = compared_part(p->id, profile.protocol, now.value) ==
                  compared_part(p->id, profile.protocol, p->value);
      o_.read_back.push_back(std::move(b));
    }
  }

  ApplyOutcome run(const ReaderProfile& profile, const Readout& before,
                   const std::vector<Difference>& differences) {
    set_all(apply_order(differences));
    // There is no reset when nothing was set or when the apply stopped, and without a reset there
    // is no read-back either.
    if (!o_.set.empty() && !o_.stopped) {
      // One reset takes up every new value.
      if (const int32_t r = d_.Reset_Device(); r != 0) {
        fail("the reset (Reset_Device)", r);
      } else {
        o_.reset = true;
        follow_on_pc_side(profile);
      }
    }
    // A final call reports everything done, for example 5 of 5 with the last difference's id.
    if (hooks_.progress && !differences.empty() && !o_.stopped) {
      hooks_.progress(differences.size(), differences.size(), differences.back().id);
    }
    if (o_.reset && !o_.stopped) read_back(profile, before);
    return std::move(o_);
  }

 private:
  Dispatch& d_;
  const ApplyHooks& hooks_;
  ApplyOutcome o_;
};

}  // namespace

// No result means the setting was never sent. Otherwise link_lost separates no answer from
// refused.
NotSetOutcome outcome_of(const NotSet& n) {
  if (!n.result) return NotSetOutcome::NotReached;
  return link_lost(*n.result) ? NotSetOutcome::NoAnswer : NotSetOutcome::Refused;
}

std::string_view outcome_name(NotSetOutcome outcome) {
  switch (outcome) {
    case NotSetOutcome::Refused:
      return "refused";
    case NotSetOutcome::NoAnswer:
      return "no answer";
    case NotSetOutcome::NotReached:
      break;
  }
  return "not reached";
}

bool ApplyOutcome::was_set(Id id) const {
  return std::find(set.begin(), set.end(), id) != set.end();
}

const ReadBack* ApplyOutcome::read_back_of(Id id) const {
  for (const ReadBack& b : read_back) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

ApplyOutcome apply_profile(Dispatch& d, const ReaderProfile& profile, const Readout& before,
                           const std::vector<Difference>& differences, const ApplyHooks& hooks) {
  return Applier(d, hooks).run(profile, before, differences);
}

}  // namespace xtool::settings
