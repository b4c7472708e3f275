// Older files' code pages through the system's own tables: code page 932 (Shift-JIS) and 1252.
#include <windows.h>

#include "text_convert.h"

namespace xtool::files {

std::string legacy_to_utf8(std::string_view bytes, Legacy legacy) {
  // The files are at most kMaxFileBytes long, well within an int.
  const UINT code_page = legacy == Legacy::ShiftJis ? 932 : 1252;
  const int size = static_cast<int>(bytes.size());
  if (size == 0) return {};
  const int wide_size = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (wide_size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), wide_size);
  const int out_size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  if (out_size <= 0) return {};
  std::string out(static_cast<std::size_t>(out_size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, out.data(), out_size, nullptr, nullptr);
  return out;
}

}  // namespace xtool::files
