/*
 * Holds four constant tables, the commands and answers of each protocol, and looks letters up in
 * them. A lookup picks the table by protocol and returns the first row whose letters begin the
 * text. A command row's answer letters tie replies to it. answers_command matches one word of that
 * list exactly, and owned_by_a_command asks whether any command of the protocol lists the letters.
 * The rows live in static storage, so a returned pointer stays valid.
 */
#include "protocol_table.h"

#include <span>

namespace xtool::protocol {

namespace {

using enum Shape;
using settings::Id;

// The XERV3 commands: two letters, then the parameters.
constexpr Entry kXerv3Commands[] = {
    {"CR", "cmd.CR", ReadXerv3, Id::SH, "CR"},
    {"CW", "cmd.CW", WriteXerv3, Id::SH, "CW"},
    {"PE", "cmd.PE", Eject},
    {"PM", "cmd.PM", WriteModeSel},
    {"PP", "cmd.PP", Nothing},
    {"PR", "cmd.PR", Reset},
    {"PS", "cmd.PS", StatusKind, Id::SH, "PS"},
    {"PW", "cmd.PW", OneChar},
    {"PT", "cmd.PT", Test, Id::SH, "PT"},
    {"PO", "cmd.PO", OutputPort},
    {"VR", "cmd.VR", Nothing, Id::SH, "VR"},
    {"ST", "cmd.ST", Nothing, Id::SH, "ST"},
    {"SH", "set.SH", Setting, Id::SH, "SH"},
    {"SE", "set.SE", Setting, Id::SE, "SE"},
    {"SP", "set.SP", Setting, Id::SP, "SP"},
    {"SL", "set.SL", Setting, Id::SL, "SL"},
    {"SB", "set.SB", Setting, Id::SB, "SB"},
    {"SR", "set.SR", Setting, Id::SR, "SR SD"},
    {"SN", "set.SN", Setting, Id::SN, "SN"},
    {"SJ", "set.SJ", Range, Id::SJ1, "SJ"},
    {"SM", "set.SM", Setting, Id::SM, "SM SF"},
    {"SS", "set.SS", Setting, Id::SS, "SS"},
    {"SY", "set.SY", Setting, Id::SY, "SY"},
    {"SV", "set.SV", Setting, Id::SV, "SV"},
    {"SG", "set.SG", Setting, Id::SG, "SG"},
    {"IU", "cmd.IU", Nothing, Id::SH, "ID IP"},
    {"IE", "cmd.IE", Nothing, Id::SH, "ID IP"},
    {"IN", "cmd.IN", Nothing, Id::SH, "ID IP"},
    {"IS", "cmd.IS", Nothing, Id::SH, "ID IP"},
    {"IP", "cmd.IP", IcBlock, Id::SH, "ID IP"},
    {"IC", "cmd.IC", IcBlock, Id::SH, "ID IP"},
    {"EO", "cmd.EO", AccessCode},
    {"EC", "cmd.EC", Nothing},
    {"EE", "cmd.EE", Nothing},
    {"ED", "cmd.ED", Nothing},
    {"ER", "cmd.ER", EeAddress, Id::SH, "ER"},
    {"EW", "cmd.EW", EeWrite},
};

// Rows marked true are the reader's own reports: event, error, card data and write result. The
// others answer a command. SD and SF share SR's and SM's settings, and SI and SQ are known but not
// decoded. In rows with no setting, Id::SH is only the default value.
constexpr Entry kXerv3Answers[] = {
    {"NG", "reply.NG", Ng},
    {"AE", "report.AE", Event, Id::SH, {}, true},
    {"DH", "report.DH", Error, Id::SH, {}, true},
    {"CR", "report.CR", CardData, Id::SH, {}, true},
    {"CW", "report.CW", WriteResult, Id::SH, {}, true},
    {"PS", "reply.PS", StatusReply},
    {"PT", "reply.PT", TestReply},
    {"PU", "reply.PU", Raw},
    {"PC", "reply.PC", Raw},
    {"VR", "reply.VR", Version},
    {"ST", "reply.ST", Raw},
    {"SI", "reply.SI", NoDecoding},
    {"SQ", "reply.SQ", NoDecoding},
    {"SH", "reply.SH", SettingReply, Id::SH},
    {"SE", "reply.SE", SettingReply, Id::SE},
    {"SP", "reply.SP", SettingReply, Id::SP},
    {"SL", "reply.SL", SettingReply, Id::SL},
    {"SB", "reply.SB", SettingReply, Id::SB},
    {"SR", "reply.SR", SettingReply, Id::SR},
    {"SD", "reply.SD", SettingReply, Id::SR},
    {"SN", "reply.SN", SettingReply, Id::SN},
    {"SJ", "reply.SJ", RangeReply, Id::SJ1},
    {"SM", "reply.SM", SettingReply, Id::SM},
    {"SF", "reply.SF", SettingReply, Id::SM},
    {"SS", "reply.SS", SettingReply, Id::SS},
    {"SY", "reply.SY", SettingReply, Id::SY},
    {"SV", "reply.SV", SettingReply, Id::SV},
    {"SG", "reply.SG", SettingReply, Id::SG},
    {"ID", "reply.ID", IcReply},
    {"IP", "reply.IP", IcReply},
    {"ER", "reply.ER", EeData},
};

// The XERV1 commands: one character (and "VR"), then the parameters.
constexpr Entry kXerv1Commands[] = {
    {"VR", "cmd.VR", Nothing, Id::SH, "VR"},
    {"1", "cmd1.read", ReadXerv1, Id::SH, "A B"},
    {"2", "cmd1.read_hold", ReadXerv1, Id::SH, "A B"},
    {"3", "cmd1.write", WriteXerv1, Id::SH, "C D"},
    {"4", "cmd1.write_hold", WriteXerv1, Id::SH, "C D"},
    {":", "cmd1.data_return", DataReturn, Id::SH, "J"},
    {";", "cmd1.eject", Nothing},
    {">", "cmd1.eject2", Nothing},
    {"0", "cmd.PP", Nothing},
    {"<", "cmd1.reset", Reset},
    {"=", "cmd1.status", Nothing, Id::SH, "M"},
    {"6", "cmd.PM", WriteModeSel},
    {"a", "cmd.PW", OneChar},
    {"e", "set.SP", PowerXerv1, Id::SP, "e"},
    {"j", "cmd1.track_info", TrackInfo, Id::SH, "j"},
    {"b", "set.SV", Setting, Id::SV, "b"},
    {"c", "set.SM", Setting, Id::SM, "c"},
    {"h", "set.SS", Setting, Id::SS, "h"},
    {"g", "set.SR", Setting, Id::SR, "g"},
    {"f", "set.SN", Setting, Id::SN, "f"},
    {"o", "cmd1.response_format", OneChar, Id::SH, "o"},
    {"k", "cmd.PT", Test, Id::SH, "k"},
    {"p", "cmd.EO", AccessCode},
    {"v", "cmd.EC", Nothing},
    {"q", "cmd.EE", Nothing},
    {"r", "cmd.ED", Nothing},
    {"s", "cmd.ER", EeAddress, Id::SH, "s"},
    {"t", "cmd.EW", EeWrite},
};

// XERV1 answers reuse XERV3 keys and setting ids where the meaning is the same: "e" reads as
// reply.SP with setting SP, and "k" as reply.PT. Only A, B, C and D are reports. Each letter is a
// single character except VR.
constexpr Entry kXerv1Answers[] = {
    {"VR", "reply.VR", Version},
    {"A", "report1.A", CardData, Id::SH, {}, true},
    {"B", "report1.B", CardData, Id::SH, {}, true},
    {"C", "report1.C", WriteResult, Id::SH, {}, true},
    {"D", "report1.D", WriteResult, Id::SH, {}, true},
    {"J", "reply1.J", DataReturned},
    {"M", "reply1.M", Raw},
    {"e", "reply.SP", SettingReply, Id::SP},
    {"j", "reply1.j", Raw},
    {"b", "reply.SV", SettingReply, Id::SV},
    {"c", "reply.SM", SettingReply, Id::SM},
    {"h", "reply.SS", SettingReply, Id::SS},
    {"o", "reply1.o", Raw},
    {"g", "reply.SR", SettingReply, Id::SR},
    {"f", "reply.SN", SettingReply, Id::SN},
    {"k", "reply.PT", TestReply},
    {"s", "reply.ER", EeData},
};

// Any protocol other than Xerv3 gets the XERV1 table.
std::span<const Entry> commands(settings::Protocol p) {
  if (p == settings::Protocol::Xerv3) return kXerv3Commands;
  return kXerv1Commands;
}

std::span<const Entry> answers(settings::Protocol p) {
  if (p == settings::Protocol::Xerv3) return kXerv3Answers;
  return kXerv1Answers;
}

// XERV3 letters are two; XERV1's one, but for "VR".
const Entry* find(std::span<const Entry> table, std::string_view text) {
  // The first prefix match wins, so a row of longer letters must stand before any shorter row that
  // begins it. Text shorter than a row's letters never matches that row. Empty text matches none,
  // because each row's letters are non-empty.
  for (const Entry& e : table) {
    if (text.starts_with(e.letters)) return &e;
  }
  return nullptr;
}

}  // namespace

// Under XERV3, "CRC101" finds the CR row. The characters after the row's letters are not looked at
// here.
const Entry* find_command(settings::Protocol protocol, std::string_view text) {
  return find(commands(protocol), text);
}

const Entry* find_answer(settings::Protocol protocol, std::string_view text) {
  return find(answers(protocol), text);
}

bool answers_command(const Entry& command, std::string_view letters) {
  std::string_view list = command.answers;
  // Walks the list one blank-separated word at a time and compares whole words. For "SR SD" and
  // "SD", "SR" fails, that word and its blank are dropped, and then "SD" matches. An empty list
  // never matches, and a part of a word such as "S" matches nothing.
  while (!list.empty()) {
    const std::size_t blank = list.find(' ');
    if (list.substr(0, blank) == letters) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

bool owned_by_a_command(settings::Protocol protocol, std::string_view letters) {
  // Under XERV3, "SD" gives true because the SR row lists it. "NG" gives false because no command
  // lists it.
  for (const Entry& c : commands(protocol)) {
    if (answers_command(c, letters)) return true;
  }
  return false;
}

}  // namespace xtool::protocol
