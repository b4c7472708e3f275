// The reader's behaviour settings as data: for each its command name, a readable alias, the export
// that queries and changes it in each library, and the output buffer its reply needs. Shared by
// xervtool and xervctl; no Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace xtool::settings {

enum class Protocol { Xerv3, Xerv1 };

// "xerv3" or "xerv1".
std::string_view protocol_name(Protocol protocol);
// The protocol named by "xerv3" or "xerv1" in any case; nothing for other texts.
std::optional<Protocol> parse_protocol(std::string_view text);

// Every setting, by its XERV3 command letters; the transmission range has one per track.
enum class Id { SH, SS, SP, SM, SY, SB, SL, SG, SV, SE, SR, SN, SJ1, SJ2, SJ3, SJ4 };

struct Setting {
  Id id;
  std::string_view name;          // "SH", ..., "SJ1"
  std::string_view alias;         // a readable name, e.g. "shutter"
  std::string_view title;         // what it is, in a few words
  std::string_view xerv3_export;  // the XERV3COM export
  std::string_view xerv1_export;  // the XERV1 export; empty where an XERV1 reader has none
  std::size_t output_size;        // the longest reply the export copies, and its NUL
  bool in_profile;                // kept in reader profiles (what the information sweep reads)
};

std::span<const Setting> all_settings();
const Setting& setting(Id id);

// The setting a command name ("SS", "sj1") or alias ("shutter") names, in any case; null for none.
const Setting* find_setting(std::string_view name_or_alias);

// Whether a reader of the protocol has the setting.
bool has_setting(const Setting& s, Protocol protocol);

// The track (1 to 4) of a transmission range setting; 0 for the others.
int range_track(Id id);

}  // namespace xtool::settings
