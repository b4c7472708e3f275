/*
 * Turns text into line bytes and builds a reader's frame, keeping only the first f.length bytes of
 * the frame's buffer.
 */
#include "wire_bytes.h"

namespace xtest {

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes framed(std::string_view text, const devlink::FrameFormat& format) {
  devlink::Frame f;
  const Bytes t = bytes(text);
  devlink::build_frame(format, t, f);
  return Bytes(f.bytes.begin(), f.bytes.begin() + static_cast<long>(f.length));
}

}  // namespace xtest
