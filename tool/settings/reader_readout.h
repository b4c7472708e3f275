// The information sweep run against a reader: each of its steps once, in its order, with the
// reader's own reports deciding which settings it has.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "sweep.h"

namespace xtool::settings {

// What one step read.
struct Reading {
  SweepStep step{SweepStep::Kind::Setting};
  int32_t result = 0;  // 0, or the result of the call that failed
  std::string failed;  // that call, for the EEPROM steps ("EE_Read 45")
  // A setting: its value. Switches: the eight DIP switches. Version: 16 characters, 10 of
  // version and 6 of date. ProtocolByte: two hexadecimal digits. TrackFormats: the
  // arrangement's two digits.
  std::string value;
  std::array<std::string, 4> format_codes;  // TrackFormats: slots 1 to 4
  bool absent = false;  // a setting the reader reports it does not have; nothing was sent
};

struct Readout {
  Protocol protocol = Protocol::Xerv3;
  std::vector<Reading> readings;  // in the sweep's order, each step once
  // False when the sweep ended early: the first query failed (no reader), the link was lost
  // (no answer, NAK three times, a line failure) or it was asked to stop.
  bool complete = true;
  int32_t stop_result = 0;  // the result that ended it early; 0 when asked to stop

  const Reading* find(Id id) const;
  const Reading* find(SweepStep::Kind kind) const;
  // The first step that failed, or null.
  const Reading* first_failure() const;
};

enum class Scope {
  Everything,  // every step; with XERV1 also the firmware version, which the tool's sweep omits
  Settings,    // the settings and the reports that decide which the reader has
};

struct SweepHooks {
  // Before each step: how many are done, how many there are, and what comes now.
  std::function<void(std::size_t done, std::size_t total, std::string_view what)> progress;
  // Asked before each step: true ends the sweep there.
  std::function<bool()> stop;
};

Readout read_reader(Dispatch& d, Scope scope, const SweepHooks& hooks = {});

// The results after which no further command can get through: no port or a line failure (-1),
// NAK three times (903), no answer (904), the wait failed (905).
bool link_lost(int32_t result);

}  // namespace xtool::settings
