// The conversion of an older file's 8-bit code page into UTF-8, by each platform's own
// converter (iconv on Linux, the system's code pages on Windows).
#pragma once

#include <string>
#include <string_view>

#include "text_decode.h"

namespace xtool::files {

// `bytes` (not valid UTF-8) read in the code page `legacy`, as UTF-8; a byte that starts no
// character of the code page becomes U+FFFD. Never fails.
std::string legacy_to_utf8(std::string_view bytes, Legacy legacy);

}  // namespace xtool::files
