// Taking apart a received unit that holds several frames and control answers.
//
// The link ends a unit after a stretch of line silence, measured when its bytes are read. When
// the host reads late (a busy PC, a receive thread parked by the scheduler), frames that the
// reader sent well apart come out of one read as one unit: an answer and a report, a report and
// its resend, an ACK in front of a report. Such a unit fails the frame check as a whole. When the
// frame format has a start code, an end code and a block check, the unit can be cut where a
// start code or a control answer follows a complete frame, and the cut is kept only when every
// piece then passes its own check.
//
// A unit may also pass the check as one frame while it holds several: the block checks of whole
// frames cancel out, so three frames that arrived together pass as one under the default format.
// A binary reply (an IC card's data block) that passes as one frame is never cut: its data may
// hold start, end and block-check bytes. Any other reply is ASCII text, which holds no start code
// of its own, so a unit that passes whole and can be cut into frames that each pass is cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "frame_format.h"

namespace devlink {

// The most bytes one received unit holds. A frame holds at most kFrameBufferSize bytes; a unit
// may carry several frames that arrived together.
inline constexpr std::size_t kReceiveUnitSize = 4 * kFrameBufferSize;

struct UnitPiece {
  std::uint16_t begin = 0;   // where it starts in the unit
  std::uint16_t length = 0;  // its bytes (a control answer: 1, or 2 with its CR)
  bool control = false;      // a control answer (ACK, NAK, DLE); else a frame
};
static_assert(kReceiveUnitSize <= UINT16_MAX);

struct UnitPieces {
  std::array<UnitPiece, kReceiveUnitSize> items{};
  std::size_t count = 0;
  std::span<const UnitPiece> view() const { return {items.data(), count}; }
};

// Whether the frame format lets a unit be cut: it has a start code, an end code and a block check.
bool can_cut_units(const FrameFormat& format);

// Cuts `unit` into two or more consecutive pieces, each a control answer or a frame that passes
// its own check. `whole_stays`: when the unit passes as one frame, only control answers right
// before or after that frame are cut off (a binary reply). False (and `pieces` empty) when the
// format cannot be cut, or when no cut makes every piece pass; bytes before or after a frame that
// passes whole that are not control answers leave the unit as it is.
bool cut_unit(const FrameFormat& format, std::span<const std::uint8_t> unit, UnitPieces& pieces,
              bool whole_stays);

}  // namespace devlink
