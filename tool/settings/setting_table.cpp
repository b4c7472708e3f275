/*
 * Holds the fixed table of all sixteen settings and the lookups over it. The table's rows follow
 * the Id enumeration in order, so setting() indexes it by the enum's value. find_setting and
 * parse_protocol match text without regard to ASCII letter case, and has_setting treats an empty
 * XERV1 export as a setting an XERV1 reader lacks.
 */
#include <algorithm>
#include <array>

#include "setting.h"

namespace xtool::settings {

namespace {

// The output sizes are those the library headers give for each export: the longest reply after
// the letters, and its NUL.
constexpr std::array<Setting, 16> kSettings{{
    {Id::SH, "SH", "card-end", "card insertion/ejection end", "Card_Inst_End_Set", "", 7, true},
    {Id::SS, "SS", "shutter", "shutter", "Shutter_Control_Set", "Shutter_Control_Set", 2, true},
    {Id::SP, "SP", "power", "power on/off operation", "Power_ON_OFF_Operation_Setup",
     "Power_ON_OFF_Operation_Setup", 4, true},
    {Id::SM, "SM", "write-mode", "write mode", "Write_Mode_Set", "Write_Mode_Set", 2, true},
    {Id::SY, "SY", "retry", "retry count", "RetryActionCountSet", "", 2, true},
    {Id::SB, "SB", "buzzer", "buzzer operation", "BUZ_Operation_setup", "", 6, true},
    {Id::SL, "SL", "led", "LED operation", "LED_Operation_setup", "", 6, true},
    {Id::SG, "SG", "prompt-timing", "LED/buzzer timing", "LEDBuzzerOperationTimingSet", "", 2,
     true},
    {Id::SV, "SV", "volume", "buzzer volume", "BuzzerVolumeSet", "BuzzerVolumeSet", 2, true},
    // Event data: not part of the information sweep, so not of a profile. The header's buffer
    // holds the longest data a frame can carry.
    {Id::SE, "SE", "event-data", "event data", "Event_data_Set", "", 403, false},
    {Id::SR, "SR", "line", "reader line settings", "Comm_Control_Set", "Comm_Control_Set", 8, true},
    {Id::SN, "SN", "frame-format", "reader frame format", "Comm_Format_Set", "Comm_Format_Set", 11,
     true},
    {Id::SJ1, "SJ1", "range1", "track 1 transmission range", "Read_Data_Send_Range_Set", "", 6,
     true},
    {Id::SJ2, "SJ2", "range2", "track 2 transmission range", "Read_Data_Send_Range_Set", "", 6,
     true},
    {Id::SJ3, "SJ3", "range3", "track 3 transmission range", "Read_Data_Send_Range_Set", "", 6,
     true},
    {Id::SJ4, "SJ4", "range4", "track 4 transmission range", "Read_Data_Send_Range_Set", "", 6,
     true},
}};

// Only ASCII A to Z are folded, so "SJ1" and "sj1" match but every other character must be
// identical; the lengths must agree first.
bool same_text(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string_view protocol_name(Protocol protocol) {
  return protocol == Protocol::Xerv3 ? "xerv3" : "xerv1";
}

std::optional<Protocol> parse_protocol(std::string_view text) {
  if (same_text(text, "xerv3")) return Protocol::Xerv3;
  if (same_text(text, "xerv1")) return Protocol::Xerv1;
  return std::nullopt;
}

std::span<const Setting> all_settings() {
  return kSettings;
}

// Relies on kSettings listing the settings in the enumeration's order, so a new Id needs its row
// at the same position.
const Setting& setting(Id id) {
  return kSettings[static_cast<std::size_t>(id)];
}

// Rows are tried in table order, and in each row the name before the alias; the first row with
// either match wins.
const Setting* find_setting(std::string_view name_or_alias) {
  for (const Setting& s : kSettings) {
    if (same_text(s.name, name_or_alias) || same_text(s.alias, name_or_alias)) return &s;
  }
  return nullptr;
}

bool has_setting(const Setting& s, Protocol protocol) {
  // Every setting counts for XERV3; for XERV1, for example, SH has an empty XERV1 export and is
  // missing, while SS is present.
  return protocol == Protocol::Xerv3 || !s.xerv1_export.empty();
}

// Only the four transmission-range ids give a track; the 0 for every other id is how callers tell
// the range settings apart.
int range_track(Id id) {
  switch (id) {
    case Id::SJ1:
      return 1;
    case Id::SJ2:
      return 2;
    case Id::SJ3:
      return 3;
    case Id::SJ4:
      return 4;
    default:
      return 0;
  }
}

}  // namespace xtool::settings
