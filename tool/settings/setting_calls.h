// A setting queried and changed through the dispatch layer: its query form (every value empty)
// and its set form, with the export and library its table names for the protocol in use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dispatch.h"
#include "setting.h"

namespace xtool::settings {

// The protocol the dispatch layer routes to: XERV3 when its model is "XERV3".
Protocol protocol_of(const Dispatch& d);

struct Reply {
  int32_t result = 0;  // the export's result
  std::string value;   // what it copied: the reply after the letters (empty for an ACK)
};

// Sends the setting's query form.
Reply query_setting(Dispatch& d, Id id);

// Sends the set form of `value` (one value_problem accepts) with the output buffer the query
// uses, since a reader may answer a change with the values it now holds.
Reply set_setting(Dispatch& d, Id id, std::string_view value);

}  // namespace xtool::settings
