// The two protocols as data: each command the libraries send and each answer and report they
// take, by its letters, with the key of its name among the meaning texts, the shape of what
// follows the letters, and (for commands) the answer letters that belong to it.
#pragma once

#include <optional>
#include <string_view>

#include "setting.h"

namespace xtool::protocol {

// How the characters after the letters are read.
enum class Shape {
  Nothing,  // the letters alone
  Raw,      // characters whose meaning is the reader's own, shown as they are
  // Commands
  ReadXerv3,     // mode letter, then the tracks (C, F) or the parameters and a position
  WriteXerv3,    // mode letter, [two position characters after K], track fields
  Eject,         // F0, F1, R0, R1 or S and a digit
  WriteModeSel,  // 0, 1 or 2
  Reset,         // nothing, or the protocol change ('1' XERV3, '0' XERV1)
  StatusKind,    // C or I
  OneChar,       // one character passed on
  Test,          // nothing, or the test's character ('0': the DIP switches)
  OutputPort,    // six characters 0 or 1
  Setting,       // a setting: query alone, else its value
  Range,         // a track digit, then start and end in hexadecimal
  IcBlock,       // two length bytes (high first) and the block
  AccessCode,    // the six letters that open the EEPROM
  EeAddress,     // an EEPROM address
  EeWrite,       // an EEPROM address and the data
  ReadXerv1,     // nothing, or the tracks to read
  WriteXerv1,    // track fields, or an NTT write's data bytes
  DataReturn,    // ten characters to be sent back
  PowerXerv1,    // nothing, or the power-on action and FF
  TrackInfo,     // nothing, or three characters
  // Answers and reports
  Ng,            // three decimal digits: the refusal's code
  Event,         // two decimal digits
  Error,         // two decimal digits
  CardData,      // XERV3: a character, then track fields; XERV1: track fields
  WriteResult,   // likewise, one status character per written track
  StatusReply,   // the status kind, then twelve characters
  TestReply,     // the test's character, then its characters
  Version,       // sixteen characters
  NoDecoding,    // letters the libraries know but do not decode
  SettingReply,  // a setting's value
  RangeReply,    // a track's transmission range
  IcReply,       // two length bytes and the card's block
  EeData,        // the address, then the data in hexadecimal
  DataReturned,  // the ten characters that came back
};

struct Entry {
  std::string_view letters;
  std::string_view key;  // the name's text: "cmd.CR", "reply.PS", ...
  Shape shape;
  settings::Id setting = settings::Id::SH;  // for the setting shapes
  std::string_view answers = {};  // commands: the answer letters that belong to it, blank-separated
  bool report = false;            // answers: a report the reader sends on its own
};

// The command that `text` starts with, under `protocol`; null for unknown letters.
const Entry* find_command(settings::Protocol protocol, std::string_view text);
// The answer or report that `text` starts with; null for unknown letters.
const Entry* find_answer(settings::Protocol protocol, std::string_view text);
// Whether some command owns the answer letters (an answer with letters no command owns may come
// for any command).
bool owned_by_a_command(settings::Protocol protocol, std::string_view letters);
// Whether `letters` are among the command's answer letters.
bool answers_command(const Entry& command, std::string_view letters);

}  // namespace xtool::protocol
