// What the information sweep read, as a document: one key a step in the sweep's order, with the
// same keys for text and JSON.
#pragma once

#include <string>

#include "output.h"
#include "reader_readout.h"

namespace xctl {

// A setting's reading: {"value", "meaning"}, {"error", "message"} or {"absent"}.
Json setting_json(const xtool::settings::Reading& r);

// A value and its meaning.
Json value_json(std::string_view value, std::string_view meaning);

// A failed call: {"error": result, "message": what and why}.
Json error_json(std::string_view what, int32_t result);

// The call a step made, for messages: "SS", "Dipsw_Read", "EE_Read 45".
std::string step_call(const xtool::settings::Reading& r);

// Everything a readout holds, after "port" and "protocol".
Json readout_json(const xtool::settings::Readout& readout, const std::string& port);

// The DIP switches and the firmware version in words.
std::string switches_meaning(std::string_view dip);
Json version_json(std::string_view version);

}  // namespace xctl
