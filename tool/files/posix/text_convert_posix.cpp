// Older files' code pages through glibc's iconv.
#include <errno.h>
#include <iconv.h>

#include <cstddef>

#include "text_convert.h"

namespace xtool::files {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const char* code_page_name(Legacy legacy) {
  return legacy == Legacy::ShiftJis ? "CP932" : "CP1252";
}

// Converts with iconv, one U+FFFD for each byte it cannot convert (a byte that starts no valid
// character, or an incomplete character at the end).
std::string convert(std::string_view bytes, iconv_t cd) {
  std::string out;
  out.reserve(bytes.size() * 2);
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* to = buffer;
    std::size_t to_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &in_left, &to, &to_left);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: replace the offending byte, clear any shift state and go on.
    out += kReplacement;
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// Without the converter (gconv modules missing), ASCII stays and every other byte is replaced.
std::string ascii_only(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else {
      out += kReplacement;
    }
  }
  return out;
}

}  // namespace

std::string legacy_to_utf8(std::string_view bytes, Legacy legacy) {
  const iconv_t cd = iconv_open("UTF-8", code_page_name(legacy));
  if (cd == reinterpret_cast<iconv_t>(-1)) return ascii_only(bytes);
  std::string out = convert(bytes, cd);
  iconv_close(cd);
  return out;
}

}  // namespace xtool::files
