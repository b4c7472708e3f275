// A decoded trace line as xervctl prints it: the text for people, or one JSON object.
#pragma once

#include <string>

#include "output.h"
#include "trace_decoder.h"

namespace xctl {

// {"time", "direction", "bytes", "summary", "category", "fields": [{name, value, meaning}],
// "problems": []} for a frame; {"time", "note"} for the trace's own note line.
Json decoded_json(const xtool::protocol::DecodedLine& line);

// The category's word in JSON: "command", "reply", "report", "note", "unknown".
const char* category_word(xtool::protocol::Category c);

}  // namespace xctl
