/*
 * Turns bytes and elapsed time into trace text. hex_text writes each byte as two uppercase digits.
 * printable_text keeps printable ASCII, names control codes and turns other bytes into dots.
 * trace_line joins a time stamp, the direction, the hex and the bracketed text. trace_note joins
 * the stamp, the note mark and free text. Neither adds a line end.
 */
#include "trace_line.h"

#include <cstdio>

#include "frame_format.h"

namespace devlink {

namespace {

// Returns nullptr for any byte without a name, which printable_text takes as its cue to show the
// character itself or a dot.
const char* control_name(std::uint8_t b) {
  switch (b) {
    case kStx:
      return "<STX>";
    case kEtx:
      return "<ETX>";
    case kAck:
      return "<ACK>";
    case kLf:
      return "<LF>";
    case kCr:
      return "<CR>";
    case kDle:
      return "<DLE>";
    case kNak:
      return "<NAK>";
    case kUs:
      return "<US>";
    default:
      return nullptr;
  }
}

}  // namespace

std::string hex_text(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each byte takes two digits plus one separator, and the first byte gets no leading space, so
  // {0x02, 0x50} gives "02 50".
  out.reserve(bytes.size() * 3);
  for (const std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string printable_text(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const std::uint8_t b : bytes) {
    if (const char* name = control_name(b)) {
      out += name;
    } else {
      // Only 0x20 through 0x7E pass as themselves, so DEL and bytes from 0x80 up become '.'.
      out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    }
  }
  return out;
}

std::string trace_stamp(std::chrono::steady_clock::duration since_start) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  char stamp[32];
  // For example, 12345 ms gives "    12.345 ": the seconds are padded to six columns and the
  // milliseconds to three digits.
  std::snprintf(stamp, sizeof stamp, "%6lld.%03lld ", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return stamp;
}

std::string trace_line(std::chrono::steady_clock::duration since_start, std::string_view direction,
                       std::span<const std::uint8_t> bytes) {
  std::string line = trace_stamp(since_start);
  line += direction;
  line += "  ";
  line += hex_text(bytes);
  line += "  |";
  line += printable_text(bytes);
  line += '|';
  return line;
}

std::string trace_note(std::chrono::steady_clock::duration since_start, std::string_view text) {
  std::string line = trace_stamp(since_start);
  line += kNoteMark;
  line += text;
  return line;
}

}  // namespace devlink
