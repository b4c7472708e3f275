/*
 * Reads EEPROM addresses in one open, read and close access, and decodes the protocol byte, track
 * format codes and track arrangements. read_eeprom keeps only the first failing call and its
 * result. After a successful open the close always runs, and its failure counts only when nothing
 * failed before it.
 */
#include "reader_eeprom.h"

#include <utility>

namespace xtool::settings {

namespace {

// The output an address needs: two hexadecimal digits a byte, 16 bytes a row, 128 in all, and
// the NUL.
std::size_t output_size(std::string_view address) {
  if (address == "**") return 256 + 1;
  if (address.size() == 2 && address[1] == '*') return 32 + 1;
  return 2 + 1;
}

}  // namespace

EepromRead read_eeprom(Dispatch& d, std::span<const std::string_view> addresses) {
  EepromRead read;
  if (const int32_t r = d.EE_Open(); r != 0) {
    read.result = r;
    read.failed = "EE_Open";
    return read;
  }
  for (const std::string_view address : addresses) {
    std::vector<char> out(output_size(address), '\0');
    const CString a = ToCString(address);
    if (const int32_t r = d.EE_Read(a.get(), out.data()); r != 0) {
      read.result = r;
      read.failed = "EE_Read " + std::string(address);
      break;
    }
    // The last byte is forced to NUL, so the text taken from the buffer ends inside it even if
    // EE_Read filled every byte.
    out.back() = '\0';
    read.hex.emplace_back(out.data());
  }
  if (const int32_t r = d.EE_Close(); r != 0 && read.result == 0) {
    read.result = r;
    read.failed = "EE_Close";
  }
  return read;
}

Protocol protocol_of_byte(std::string_view hex) {
  // Only the first two characters count. Text shorter than two characters, such as "0", is not
  // "00" and gives XERV1.
  return hex.substr(0, 2) == "00" ? Protocol::Xerv3 : Protocol::Xerv1;
}

std::string format_name(std::string_view code) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"00", "none"}, {"01", "NTT"}, {"02", "IATA"},  {"03", "ABA"},         {"04", "MINTS"},
      {"05", "IBM"},  {"06", "NEC"}, {"07", "AAMVA"}, {"08", "CA DMV(CDL)"}, {"F0", "user-defined"},
  };
  for (const auto& [c, name] : kNames) {
    if (c == code) return std::string(name);
  }
  return {};
}

std::optional<std::array<int, 4>> arrangement_slots(int arrangement) {
  // Track 4 always has slot 4; tracks 1 to 3 take the three other slots in one of six orders.
  static constexpr std::array<std::array<int, 4>, 6> kSlots = {{
      {1, 2, 3, 4},
      {1, 3, 2, 4},
      {2, 1, 3, 4},
      {2, 3, 1, 4},
      {3, 1, 2, 4},
      {3, 2, 1, 4},
  }};
  // For example, arrangement 3 gives {2, 3, 1, 4}: track 1 in slot 2, track 2 in slot 3, track 3
  // in slot 1 and track 4 in slot 4.
  if (arrangement < 0 || arrangement >= static_cast<int>(kSlots.size())) return std::nullopt;
  return kSlots[static_cast<std::size_t>(arrangement)];
}

}  // namespace xtool::settings
