/*
 * Runs the information sweep against one reader and collects what it read into a Readout.
 * read_reader builds a Sweep, and its run asks plan for the steps of the protocol's sweep order,
 * filtered by scope and with duplicates removed. It then reads each step through read, calling the
 * progress and stop hooks before each one. The DIP-switch and version reports read along the way
 * are kept in dip_ and version_ so that later settings are gated by them, and apply_gates checks
 * again the settings read before those reports arrived. In the Everything scope the track-format
 * step also reads the protocol byte and caches it in protocol_byte_ for the later ProtocolByte
 * step.
 */
#include "reader_readout.h"

#include <algorithm>
#include <optional>

#include "reader_eeprom.h"
#include "setting_calls.h"

namespace xtool::settings {

namespace {

using K = SweepStep::Kind;

// The steps the scope runs, each once, in the sweep's order.
std::vector<SweepStep> plan(Protocol protocol, Scope scope) {
  std::vector<SweepStep> steps;
  for (const SweepStep& s : sweep_order(protocol)) {
    // The Settings scope skips the two EEPROM steps, the track formats and the protocol byte.
    if (scope == Scope::Settings && (s.kind == K::TrackFormats || s.kind == K::ProtocolByte))
      continue;
    // Setting steps count as duplicates only when they name the same setting; any other kind is a
    // duplicate of an earlier step of the same kind, so the first place in the sweep order is the
    // one kept.
    const bool seen = std::any_of(steps.begin(), steps.end(), [&](const SweepStep& t) {
      return t.kind == s.kind && (s.kind != K::Setting || t.setting == s.setting);
    });
    // A gated setting read before its gate is known (XERV1's write mode) stays in the plan
    // once; the gate is applied when the reports are in.
    if (!seen) steps.push_back(s);
  }
  const bool has_version = std::any_of(steps.begin(), steps.end(),
                                       [](const SweepStep& s) { return s.kind == K::Version; });
  // The Everything scope gets a firmware version read, appended last when the protocol's sweep
  // order has none.
  if (scope == Scope::Everything && !has_version) steps.push_back({K::Version});
  return steps;
}

// The label given to the progress hook: the setting's command name (such as SH) or a fixed phrase
// for the report and EEPROM steps.
std::string step_name(const SweepStep& s) {
  switch (s.kind) {
    case K::Setting:
      return std::string(setting(s.setting).name);
    case K::TrackFormats:
      return "track formats";
    case K::Switches:
      return "DIP switches";
    case K::Version:
      return "firmware version";
    case K::ProtocolByte:
      return "protocol byte";
  }
  return {};
}

class Sweep {
 public:
  // The protocol is taken once from the dispatch layer and used for planning, for gating and in
  // the Readout.
  Sweep(Dispatch& d, Scope scope) : d_(d), scope_(scope) { out_.protocol = protocol_of(d); }

  Readout run(const SweepHooks& hooks) {
    const std::vector<SweepStep> steps = plan(out_.protocol, scope_);
    // The loop also ends as soon as stop() has cleared complete, so a failed first query or a lost
    // link skips the remaining steps.
    for (std::size_t i = 0; i < steps.size() && out_.complete; ++i) {
      // A stop request records result 0 and leaves the current step unread and unrecorded.
      if (hooks.stop && hooks.stop()) {
        stop(0);
        break;
      }
      if (hooks.progress) hooks.progress(i, steps.size(), step_name(steps[i]));
      Reading r = read(steps[i]);
      const int32_t result = r.result;
      out_.readings.push_back(std::move(r));
      // The first query tells whether a reader answers at all.
      if (result != 0 && (i == 0 || link_lost(result))) stop(result);
    }
    // Gates are applied after the loop even after an early stop, because a setting may have been
    // read before the switches or version that gate it.
    apply_gates();
    // A last progress call with done equal to total and an empty label marks the end.
    if (hooks.progress) hooks.progress(steps.size(), steps.size(), {});
    return std::move(out_);
  }

 private:
  void stop(int32_t result) {
    out_.complete = false;
    out_.stop_result = result;
  }

  // Reads one step; result stays 0 when nothing is sent, as for an absent setting or a protocol
  // byte already cached.
  Reading read(const SweepStep& step) {
    Reading r;
    r.step = step;
    switch (step.kind) {
      case K::Setting: {
        // The gate is judged on the reports read so far; a setting closed here is marked absent
        // and no call is made.
        if (!gate_open(gate_of(step.setting, out_.protocol), dip_, version_)) {
          r.absent = true;
          break;
        }
        Reply reply = query_setting(d_, step.setting);
        r.result = reply.result;
        r.value = std::move(reply.value);
        break;
      }
      case K::Switches:
        // Eight switch characters and a NUL; on success the text becomes the DIP report that gates
        // later settings.
        r.result = fixed_text(&Dispatch::Dipsw_Read, 8 + 1, r.value);
        if (r.result == 0) dip_ = r.value;
        break;
      case K::Version:
        // Sixteen characters and a NUL; on success the text becomes the version report used by the
        // gates.
        r.result = fixed_text(&Dispatch::ProgVersion_Read, 16 + 1, r.value);
        if (r.result == 0) version_ = r.value;
        break;
      case K::TrackFormats:
        read_formats(r);
        break;
      case K::ProtocolByte:
        // Set by read_formats when the Everything scope read the byte together with the track
        // formats; otherwise the byte is read on its own from the EEPROM.
        if (protocol_byte_) {
          r.value = *protocol_byte_;
        } else {
          const EepromRead e = read_eeprom(d_, std::array{kProtocolByteAddress});
          r.result = e.result;
          r.failed = e.failed;
          if (e.result == 0) r.value = e.hex.at(0);
        }
        break;
    }
    return r;
  }

  // Calls a report export that writes into a buffer of fixed size; the last byte is forced to NUL
  // so the text ends inside the buffer whatever the export wrote, and value changes only on
  // success.
  int32_t fixed_text(int32_t (Dispatch::*call)(char*), std::size_t size, std::string& value) {
    std::vector<char> out(size, '\0');
    const int32_t result = (d_.*call)(out.data());
    out.back() = '\0';
    if (result == 0) value = out.data();
    return result;
  }

  // The arrangement and the four format codes; in the same access the protocol byte, which the
  // sweep reads later, so that the EEPROM is opened once.
  void read_formats(Reading& r) {
    // The order of addresses is the arrangement, the four format slots, then the protocol byte in
    // the Everything scope; e.hex is read back in that order.
    std::vector<std::string_view> addresses{kArrangementAddress};
    addresses.insert(addresses.end(), kFormatAddresses.begin(), kFormatAddresses.end());
    if (scope_ == Scope::Everything) addresses.push_back(kProtocolByteAddress);
    const EepromRead e = read_eeprom(d_, addresses);
    r.result = e.result;
    r.failed = e.failed;
    if (!e.hex.empty()) r.value = e.hex[0];
    // Only the slots the read returned are filled; for example, a partial read with 3 values fills
    // format_codes[0] and [1] from hex[1] and hex[2].
    for (std::size_t slot = 0; slot < 4 && slot + 1 < e.hex.size(); ++slot) {
      r.format_codes[slot] = e.hex[slot + 1];
    }
    // The byte is cached only when every address came back, so after a partial read the
    // ProtocolByte step reads it itself.
    if (e.hex.size() == addresses.size() && addresses.back() == kProtocolByteAddress) {
      protocol_byte_ = e.hex.back();
    }
  }

  // A setting read before the reports that say whether the reader has it is dropped when they
  // say it has not.
  void apply_gates() {
    // A reading turned absent is reset whole, so its result, value and failure text no longer
    // count towards first_failure.
    for (Reading& r : out_.readings) {
      if (r.step.kind != K::Setting || r.absent) continue;
      if (!gate_open(gate_of(r.step.setting, out_.protocol), dip_, version_)) {
        const SweepStep step = r.step;
        r = Reading();
        r.step = step;
        r.absent = true;
      }
    }
  }

  Dispatch& d_;
  Scope scope_;
  Readout out_;
  std::string dip_;
  std::string version_;
  std::optional<std::string> protocol_byte_;
};

}  // namespace

// Any other nonzero result ends the sweep only when it comes from the first step.
bool link_lost(int32_t result) {
  return result == -1 || result == 903 || result == 904 || result == 905;
}

// Linear search; plan keeps each setting once, so the first match is the only one.
const Reading* Readout::find(Id id) const {
  for (const Reading& r : readings) {
    if (r.step.kind == K::Setting && r.step.setting == id) return &r;
  }
  return nullptr;
}

// For the Setting kind this returns whichever setting was read first.
const Reading* Readout::find(SweepStep::Kind kind) const {
  for (const Reading& r : readings) {
    if (r.step.kind == kind) return &r;
  }
  return nullptr;
}

// Absent readings carry result 0 and are passed over; a stop request adds no reading, so it never
// shows here.
const Reading* Readout::first_failure() const {
  for (const Reading& r : readings) {
    if (r.result != 0) return &r;
  }
  return nullptr;
}

// The Sweep is a temporary: run moves its Readout out, so each Sweep serves one run.
Readout read_reader(Dispatch& d, Scope scope, const SweepHooks& hooks) {
  return Sweep(d, scope).run(hooks);
}

}  // namespace xtool::settings
