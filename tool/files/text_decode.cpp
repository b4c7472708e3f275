/*
 * Turns a file's bytes into UTF-8 text: bytes that are entirely well-formed UTF-8 are kept, minus
 * a leading byte order mark, and anything else goes whole to the platform's code page converter.
 * The validator walks one sequence at a time, rejecting overlong forms, surrogates and values past
 * U+10FFFF.
 */
#include "text_decode.h"

#include <cstddef>

#include "text_convert.h"

namespace xtool::files {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t utf8_sequence_length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid, so the whole file goes to the
  // code page converter.
  if (s.size() < length) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  // Only the second byte's range depends on the lead byte: E0 80 80 fails here because E0 needs
  // A0..BF.
  if (b1 < low || b1 > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(static_cast<unsigned char>(s[i]))) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string decode_text(std::string_view bytes, Legacy legacy) {
  if (is_valid_utf8(bytes)) {
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    return std::string(bytes);
  }
  return legacy_to_utf8(bytes, legacy);
}

}  // namespace xtool::files
