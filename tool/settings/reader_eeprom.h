// What the tools read from the reader's EEPROM: bytes, rows or the whole of it in one access
// (open, read, close), the track formats and their arrangement, and the protocol byte.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "setting.h"

namespace xtool::settings {

// EEPROM addresses as EE_Read takes them: a byte "2C", a row "2*", everything "**".
inline constexpr std::string_view kProtocolByteAddress = "2C";
inline constexpr std::string_view kArrangementAddress = "45";
// The format codes of slots 1 to 3 and of track 4.
inline constexpr std::array<std::string_view, 4> kFormatAddresses = {"00", "08", "10", "18"};

struct EepromRead {
  int32_t result = 0;            // 0, or the first failing call's result
  std::string failed;            // that call: "EE_Open", "EE_Read 45", "EE_Close"
  std::vector<std::string> hex;  // the data of each address read, as hexadecimal text
};

// One access: EE_Open, EE_Read of each address in turn, EE_Close. A failed read ends the reads
// but the EEPROM is still closed, so that the reader is not left open for writing.
EepromRead read_eeprom(Dispatch& d, std::span<const std::string_view> addresses);

// The protocol the protocol byte (two hexadecimal digits) starts the reader in: 00 XERV3,
// anything else XERV1.
Protocol protocol_of_byte(std::string_view hex);

// The name of a track format code ("03" ABA); empty for a code the tool does not know. Code 00
// is no format at all.
std::string format_name(std::string_view code);

// Which format slot (1 to 4) serves each track, by the track arrangement 0 to 5; nothing for an
// arrangement the reader does not define.
std::optional<std::array<int, 4>> arrangement_slots(int arrangement);

}  // namespace xtool::settings
