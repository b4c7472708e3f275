// Reading the tool's data files on Windows, through the C++ library: no named pipes or device
// files stand among them there.
#include <filesystem>
#include <fstream>

#include "read_file.h"

namespace xtool::files {
namespace {

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> read_file_bytes(const std::string& path) {
  if (!is_regular_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (bytes.size() + static_cast<std::size_t>(in.gcount()) > kMaxFileBytes) return std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string find_file(const std::vector<std::string>& dirs, std::string_view name) {
  if (name.empty()) return {};
  for (const std::string& dir : dirs) {
    const std::string path = (std::filesystem::path(dir) / std::string(name)).string();
    std::ifstream probe(path, std::ios::binary);
    if (probe && is_regular_file(path)) return path;
  }
  return {};
}

}  // namespace xtool::files
