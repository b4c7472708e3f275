// Bytes as the tests write and expect them on the line: a text's bytes, and the frame a reader
// sends for a text. No port is needed, so the pure tests use them on every platform.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame_format.h"

namespace xtest {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text);
// The frame a reader sends for `text` in the given format (default: STX text ETX BCC).
Bytes framed(std::string_view text, const devlink::FrameFormat& format = {});

}  // namespace xtest
