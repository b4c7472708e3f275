// Which track each field of a card report or write result holds, by the connection model the host
// set (Connection_Model_Setup: it is not on the line, so the decoder is told it) and, in the
// separator modes that send only the asked tracks, by the tracks the read asked for.
#pragma once

#include <string_view>
#include <vector>

#include "setting.h"

namespace xtool::protocol {

// The track number of each field in order (0: a field the layout leaves empty); empty when the
// model has no layout or the layout depends on something not known.
// `asked`: the track digits the read named ("13"), empty for none.
std::vector<int> track_layout(settings::Protocol protocol, int model, int separator_mode,
                              std::string_view asked, bool write_result);

// The track digits a read command asked for ("CRF101" → "13", XERV1 "113" → "13"); empty when it
// named none or is no read.
std::string asked_tracks(settings::Protocol protocol, std::string_view command);

}  // namespace xtool::protocol
