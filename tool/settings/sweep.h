// The information sweep ("Get all"): what it reads, in its order for each protocol, and which of
// the reader's own reports decide whether it has a setting at all.
#pragma once

#include <span>
#include <string_view>

#include "setting.h"

namespace xtool::settings {

struct SweepStep {
  enum class Kind {
    Setting,       // one setting's query
    TrackFormats,  // the track arrangement and the format codes, from the EEPROM
    Switches,      // the DIP switches
    Version,       // the firmware version and date
    ProtocolByte,  // the protocol the reader starts in, from the EEPROM
  };
  Kind kind;
  Id setting = Id::SP;  // for Kind::Setting
};

// The tool's order, repeats included: with XERV3 the firmware version is read twice (for the
// retry setting, then for its own group), with XERV1 the write mode twice (in turn, then after
// the DIP switches). The settings after Switches and Version are read only when their gate lets
// them (see gate_of).
std::span<const SweepStep> sweep_order(Protocol protocol);

// What a reader reports about itself that decides whether it has a setting.
enum class Gate {
  None,
  Shutter,    // DIP switch 4 at 0: no shutter (SS)
  Writer,     // DIP switch 5 at 0: the reader cannot write (SM)
  RetryFirm,  // XERV3 firmware whose fourth version character is 1 has no retry count (SY)
};
Gate gate_of(Id id, Protocol protocol);

// Whether the reader has a gated setting, from its DIP switches (8 characters) and version
// (16); a report not read (empty) lets the setting be.
bool gate_open(Gate gate, std::string_view dip_switches, std::string_view version);

// Why a closed gate shuts its setting out, in words.
std::string_view gate_reason(Gate gate);

}  // namespace xtool::settings
