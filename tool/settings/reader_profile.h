// Reader profiles: every setting of one reader in an INI file that a person can read and edit,
// to compare other readers with it and set them up the same way. The [reader] section says what
// the file is and where it came from, the [settings] section holds one key per setting, named by
// its command letters, whose value is the reader's answer to the query exactly as it came, with
// its meaning in a comment beside it. The port is never in the file: one profile serves every
// reader of its protocol.
//
//   [reader]
//   format = 1
//   protocol = xerv3
//   firmware_version = "XSIM3 1.00"
//   firmware_date = 240601
//   saved = 2025-01-01T12:00:00Z
//
//   [settings]
//   SR = 1101035   ; reader line settings: 8 data bits, even parity, ...
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader_readout.h"
#include "setting.h"

namespace xtool::settings {

// The profile format this version writes and reads.
inline constexpr int kProfileFormat = 1;
// A larger file is no profile.
inline constexpr std::size_t kMaxProfileBytes = 64 * 1024;

struct ProfileSetting {
  Id id;
  std::string value;
  int line = 0;  // where it stands in the file
};

struct ReaderProfile {
  int format = kProfileFormat;
  Protocol protocol = Protocol::Xerv3;
  int protocol_line = 0;
  std::string firmware_version;  // of the reader it was saved from
  std::string firmware_date;
  std::string saved;  // when, in UTC (ISO 8601)
  std::vector<ProfileSetting> settings;

  const ProfileSetting* find(Id id) const;
};

struct ProfileError {
  int line = 0;  // 0: the file as a whole
  std::string reason;
};

// Reads a profile. A file with anything this version cannot take for certain is refused, with
// the first offending line and why: an unknown section or key, a key given twice, a setting the
// protocol has not or that profiles do not keep, a value the setting's Set would refuse, a
// format other than kProfileFormat, a missing format or protocol, text that is not ASCII.
std::optional<ReaderProfile> parse_profile(std::string_view text, ProfileError& error);

// The file's text. Values that a line could not hold (quotes, control characters) in the
// [reader] section are written as '?'.
std::string write_profile(const ReaderProfile& profile);

// Every setting a readout read, in its order (the ones the reader has not are left out), with
// the firmware version and date it read.
ReaderProfile profile_from(const Readout& readout, std::string saved);

}  // namespace xtool::settings
