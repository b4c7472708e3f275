/*
 * Reads a profile file and parses it, finds a value no Set would take before a save, and gives the
 * time stamp a save writes.
 */
#include "profile_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "setting_values.h"

namespace xtool::settings {

std::optional<ReaderProfile> read_profile_file(const std::string& path, ProfileError& error,
                                               bool& unreadable) {
  unreadable = false;
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  // A directory is refused here even if the stream opened. When errno is zero, the reason falls
  // back to EISDIR's text.
  if (!in || std::filesystem::is_directory(path, ec)) {
    unreadable = true;
    error = ProfileError{0, std::strerror(errno ? errno : EISDIR)};
    return std::nullopt;
  }
  // One byte more than a profile may hold tells a file that is too large.
  std::string text(kMaxProfileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Only the bytes actually read are kept. At most kMaxProfileBytes + 1 bytes, 65537, are read, so
  // an oversized file still exceeds the limit and parse_profile refuses it.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parse_profile(text, error);
}

std::string unsavable(const ReaderProfile& profile) {
  for (const ProfileSetting& p : profile.settings) {
    if (std::string why = value_problem(p.id, profile.protocol, p.value); !why.empty()) {
      return std::string(setting(p.id).name) + ": the reader answered " + shown_value(p.value) +
             ", which no Set takes (" + why + ")";
    }
  }
  return {};
}

std::string profile_time_now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return out;
}

}  // namespace xtool::settings
