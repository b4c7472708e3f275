/*
 * Turns rs_CommFormat_Set's codes into a LineFormat and cuts one trace unit into a control byte,
 * or a start code, text, end code and block check. from_codes falls back to a default for each bad
 * code instead of failing. split_frame finds the text's end from the format's end and check
 * lengths, recomputes the check with block_check, and records each problem in FrameParts instead
 * of stopping.
 */
#include "frame_split.h"

#include <cstdio>

namespace xtool::protocol {

namespace {

// A code of one digit from '0' up to '0' + max gives that digit; anything else, empty or longer
// included, gives the fallback: with max 5, "3" is 3 and "6" is the fallback.
int mode(const std::string& code, int max, int fallback) {
  if (code.size() != 1 || code[0] < '0' || code[0] > '0' + max) return fallback;
  return code[0] - '0';
}

std::uint8_t hex_code(const std::string& two, std::uint8_t fallback) {
  unsigned value = 0;
  if (two.size() != 2 || std::sscanf(two.c_str(), "%2X", &value) != 1) return fallback;
  return static_cast<std::uint8_t>(value);
}

std::string hex_bytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::size_t end_length(const LineFormat& f) {
  // Mode 3 (CR LF) ends in two bytes, mode 0 in none, and each other mode in one.
  return f.end_mode == 0 ? 0 : (f.end_mode == 3 ? 2 : 1);
}

std::size_t bcc_length(const LineFormat& f) {
  return f.bcc_mode == 1 ? 1 : (f.bcc_mode == 2 ? 3 : 0);
}

// Whether an end code starts at `at`.
bool end_at(const LineFormat& f, std::string_view s, std::size_t at) {
  if (f.end_mode == 3) return at + 1 < s.size() && s[at] == '\r' && s[at + 1] == '\n';
  return at < s.size() && static_cast<std::uint8_t>(s[at]) == f.end_code;
}

}  // namespace

LineFormat LineFormat::from_codes(const settings::FormatCodes& codes) {
  LineFormat f;
  f.start_mode = mode(codes.start, 2, 1);
  f.start_code = f.start_mode == 2 ? hex_code(codes.user_start, kStx) : kStx;
  f.end_mode = mode(codes.end, 5, 4);
  static constexpr std::uint8_t kEnds[] = {0, kCr, kLf, kCr, kEtx, kEtx};
  f.end_code = f.end_mode == 5 ? hex_code(codes.user_end, kEtx) : kEnds[f.end_mode];
  f.bcc_mode = mode(codes.bcc, 2, 1);
  f.separator_mode = mode(codes.separator, 3, 0);
  f.separator = (f.separator_mode % 2 == 1) ? hex_code(codes.user_separator, kUs) : kUs;
  return f;
}

std::string block_check(const LineFormat& format, std::string_view text_and_end) {
  std::uint8_t bcc = 0;
  // The check is the XOR of each byte of the text and the end code. For "CRC" and ETX, 0x43 ^ 0x52
  // ^ 0x43 ^ 0x03 = 0x51, sent as 'Q' in mode 1 and as "51" and CR in mode 2.
  for (const char c : text_and_end) bcc ^= static_cast<std::uint8_t>(c);
  if (format.bcc_mode == 1) return std::string(1, static_cast<char>(bcc));
  if (format.bcc_mode == 2) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[bcc >> 4], kDigits[bcc & 0x0F], '\r'};
  }
  return {};
}

FrameParts split_frame(const LineFormat& f, std::span<const std::uint8_t> bytes,
                       bool two_byte_control) {
  FrameParts p;
  const std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (s.empty()) return p;
  // Under a hex check, two bytes ending in CR are one control byte followed by CR.
  const bool ack_cr = f.bcc_mode == 2 && s.size() == 2 && s[1] == '\r';
  if (s.size() == 1 || ack_cr || (two_byte_control && s.size() == 2)) {
    p.kind = FrameParts::Kind::Control;
    p.control = bytes[0];
    return p;
  }
  std::size_t begin = 0;
  if (f.start_mode != 0) {
    const std::size_t at = s.find(static_cast<char>(f.start_code));
    if (at == std::string_view::npos) {
      p.no_start = true;
      return p;
    }
    p.skipped_before = at;
    begin = at + 1;
  }
  // The end code stands just before the block check; else, as the libraries search, at the last
  // place before it.
  const std::size_t tail = end_length(f) + bcc_length(f);
  // If the unit is too short for an end code and a check, it is broken when the format has an end
  // code. Without one, the text stays empty and the check is marked failed.
  if (s.size() < begin + tail) {
    p.no_end = f.end_mode != 0;
    if (f.end_mode == 0) p.bcc_failed = true;
    if (p.no_end) return p;
  }
  std::size_t end = s.size() >= begin + tail ? s.size() - tail : begin;
  if (f.end_mode != 0 && !end_at(f, s, end)) {
    std::size_t at = end;
    bool found = false;
    // The search runs backward from just before the expected place down to the text's start, so
    // the last end code wins.
    while (at > begin) {
      --at;
      if (end_at(f, s, at)) {
        found = true;
        break;
      }
    }
    if (!found) {
      p.no_end = true;
      return p;
    }
    end = at;
  }
  p.kind = FrameParts::Kind::Text;
  p.text = s.substr(begin, end - begin);
  const std::size_t check_at = end + end_length(f);
  const std::string expected = block_check(f, s.substr(begin, check_at - begin));
  // The position is clamped, so a frame that is cut short compares a shorter or empty string and
  // fails instead of reading past the end.
  const std::string_view found = s.substr(std::min(check_at, s.size()), expected.size());
  if (found != expected) {
    p.bcc_failed = true;
    p.bcc_found = hex_bytes(found);
    p.bcc_expected = hex_bytes(expected);
  }
  const std::size_t used = check_at + expected.size();
  p.extra_after = s.size() > used ? s.size() - used : 0;
  return p;
}

}  // namespace xtool::protocol
