// Taking one unit of bytes from the line (one trace line: a frame or a control byte) apart by the
// PC side's frame format, by the rules the libraries check a received frame with: the start code,
// the text, the end code and the block check.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc_side.h"

namespace xtool::protocol {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kLf = 0x0A;
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kDle = 0x10;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kUs = 0x1F;

// The frame format in force on the line, as rs_CommFormat_Set sets the PC side.
struct LineFormat {
  int start_mode = 1;  // 0 none, 1 STX, 2 the user code
  std::uint8_t start_code = kStx;
  int end_mode = 4;  // 0 none, 1 CR, 2 LF, 3 CR LF, 4 ETX, 5 the user code
  std::uint8_t end_code = kEtx;
  int bcc_mode = 1;  // 0 none, 1 one byte, 2 two hexadecimal digits and CR
  int separator_mode = 0;
  std::uint8_t separator = kUs;

  // The format rs_CommFormat_Set's seven codes give; the default for codes it would refuse.
  static LineFormat from_codes(const settings::FormatCodes& codes);
};

// What a unit of bytes is.
struct FrameParts {
  enum class Kind {
    Control,  // one control byte (ACK, NAK, DLE or another single byte), maybe followed by CR
    Text,     // a frame: `text` holds what stands between the start code and the end code
    Broken,   // no start code or no end code: nothing to decode
  };
  Kind kind = Kind::Broken;
  std::uint8_t control = 0;
  std::string_view text;
  bool bcc_failed = false;  // the block check does not match (the libraries drop the frame)
  std::string bcc_found;    // the block check as received and as it should be, in hex
  std::string bcc_expected;
  std::size_t skipped_before = 0;  // bytes before the start code
  std::size_t extra_after = 0;     // bytes after the block check
  bool no_start = false;
  bool no_end = false;
};

// `two_byte_control`: two bytes are a control answer in their first byte (an XERV1 reader's
// answer to a reset).
FrameParts split_frame(const LineFormat& format, std::span<const std::uint8_t> bytes,
                       bool two_byte_control = false);

// The bytes of a block check for `text` followed by the end code, as the format sends it.
std::string block_check(const LineFormat& format, std::string_view text_and_end);

}  // namespace xtool::protocol
