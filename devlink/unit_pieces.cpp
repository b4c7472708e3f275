#include "unit_pieces.h"

namespace devlink {

namespace {

bool is_control_answer(std::uint8_t b) {
  return b == kAck || b == kNak || b == kDle;
}

// The control answer at `at`: its length (1, or 2 with the CR of block check mode 2), or 0.
std::size_t control_at(const FrameFormat& f, std::span<const std::uint8_t> u, std::size_t at,
                       bool with_cr) {
  if (!is_control_answer(u[at])) return 0;
  if (with_cr) return f.bcc_mode == 2 && at + 1 < u.size() && u[at + 1] == kCr ? 2 : 0;
  return 1;
}

// Adds the control answers that make up u[begin, end) as pieces; false when those bytes are
// anything else.
bool add_control_run(const FrameFormat& f, std::span<const std::uint8_t> u, std::size_t begin,
                     std::size_t end, UnitPieces& pieces) {
  std::size_t at = begin;
  while (at < end) {
    std::size_t n = control_at(f, u.first(end), at, true);
    if (n == 0) n = control_at(f, u.first(end), at, false);
    if (n == 0) return false;
    pieces.items[pieces.count++] = {static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(n), true};
    at += n;
  }
  return true;
}

// Whether u[begin, end) is one frame that passes its check: the start code first, the end code
// and the block check last, at least one text byte. `xor_before[i]` is the exclusive-or of u[0, i).
bool frame_passes(const FrameFormat& f, std::span<const std::uint8_t> u, std::size_t begin,
                  std::size_t end, const std::array<std::uint8_t, kReceiveUnitSize + 1>& xor_before) {
  const std::size_t elen = f.end_length();
  const std::size_t blen = f.bcc_length();
  if (end - begin > kFrameBufferSize || end - begin < 2 + elen + blen) return false;
  if (u[begin] != f.start_code) return false;
  const std::size_t end_at = end - blen - elen;  // where the end code must stand
  if (u[end_at] != f.end_code || (f.end_mode == 3 && u[end_at + 1] != kLf)) return false;
  const std::uint8_t bcc = xor_before[end_at + elen] ^ xor_before[begin + 1];
  const std::size_t at = end_at + elen;
  if (f.bcc_mode == 1) return u[at] == bcc;
  return parse_hex_pair(u[at], u[at + 1]) == bcc && u[at + 2] == kCr;
}

// Cuts the whole unit into pieces that each pass, from the end back: next[i] is the end of the
// piece that starts at i (0 where none can start). A frame takes the first end that lets the rest
// be cut too.
bool cut_everywhere(const FrameFormat& format, std::span<const std::uint8_t> unit,
                    UnitPieces& pieces) {
  const std::size_t n = unit.size();
  std::array<std::uint8_t, kReceiveUnitSize + 1> xor_before{};
  for (std::size_t i = 0; i < n; ++i) xor_before[i + 1] = xor_before[i] ^ unit[i];
  std::array<std::uint16_t, kReceiveUnitSize + 1> next{};
  auto cuttable = [&](std::size_t at) { return at == n || next[at] != 0; };
  for (std::size_t i = n; i-- > 0;) {
    for (const bool with_cr : {true, false}) {
      const std::size_t c = control_at(format, unit, i, with_cr);
      if (c != 0 && cuttable(i + c)) {
        next[i] = static_cast<std::uint16_t>(i + c);
        break;
      }
    }
    if (next[i] != 0 || unit[i] != format.start_code) continue;
    for (std::size_t end = i + 2; end <= n && end - i <= kFrameBufferSize; ++end) {
      if (cuttable(end) && frame_passes(format, unit, i, end, xor_before)) {
        next[i] = static_cast<std::uint16_t>(end);
        break;
      }
    }
  }
  if (next[0] == 0 || next[0] == n) return false;
  // A frame has at least four bytes, a control answer at most two.
  pieces.count = 0;
  for (std::size_t at = 0; at < n; at = next[at])
    pieces.items[pieces.count++] = {static_cast<std::uint16_t>(at),
                                    static_cast<std::uint16_t>(next[at] - at), next[at] - at <= 2};
  return true;
}

}  // namespace

bool can_cut_units(const FrameFormat& format) {
  return format.start_mode != 0 && format.end_length() != 0 && format.bcc_length() != 0;
}

bool cut_unit(const FrameFormat& format, std::span<const std::uint8_t> unit, UnitPieces& pieces,
              bool whole_stays) {
  pieces.count = 0;
  const std::size_t n = unit.size();
  if (!can_cut_units(format) || n < 2 || n > kReceiveUnitSize) return false;
  if (n > kFrameBufferSize) return cut_everywhere(format, unit, pieces);
  const FrameResult whole = check_frame(format, unit, false);
  if (whole.check == FrameCheck::Control) return false;
  if (whole.check != FrameCheck::Text) return cut_everywhere(format, unit, pieces);
  if (!whole_stays && cut_everywhere(format, unit, pieces)) return true;

  // One frame that passes as a whole: control answers right before or after it are pieces of
  // their own (a late ACK of an earlier command, the ACK of this one).
  const std::size_t begin = whole.text_begin - 1;
  const std::size_t end =
      whole.text_begin + whole.text_length + format.end_length() + format.bcc_length();
  if (begin == 0 && end == n) return false;
  if (add_control_run(format, unit, 0, begin, pieces)) {
    pieces.items[pieces.count++] = {static_cast<std::uint16_t>(begin),
                                    static_cast<std::uint16_t>(end - begin), false};
    if (add_control_run(format, unit, end, n, pieces)) return true;
  }
  pieces.count = 0;
  return false;
}

}  // namespace devlink
