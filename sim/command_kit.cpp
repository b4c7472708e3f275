/*
 * Implements the command handlers that the XERV3 and XERV1 tables share. Each handler takes the
 * reader state, the command's letters and its parameter text, and returns an Outcome made by
 * answered or refused. The EEPROM handlers need the EEPROM to have been opened with the access
 * code for the current protocol. access_refusal turns an Eeprom::Access result into a refusal
 * code, with 0 meaning no refusal.
 */
#include "command_kit.h"

#include <algorithm>

namespace xsim {

// BadLength becomes kBadLength; every other result passed here becomes kBadValue.
Outcome refused(SetResult r) {
  return refused(r == SetResult::BadLength ? ng::kBadLength : ng::kBadValue);
}

Outcome setting(ReaderState& s, std::string_view letters, std::string_view name,
                std::string_view params) {
  // Empty params is the query form and nonempty is the set form. A refused setting is turned away
  // with kBadValue before the settings are touched.
  const bool query = params.empty();
  if (!query && std::find(s.refused_settings.begin(), s.refused_settings.end(), name) !=
                    s.refused_settings.end()) {
    return refused(ng::kBadValue);
  }
  if (!query) {
    const SetResult r = s.settings.set(name, params);
    // After a successful set, ack_sets chooses a bare ACK; otherwise control falls through to the
    // query reply and echoes the stored value.
    if (r != SetResult::Ok) return refused(r);
    if (s.ack_sets) return answered(Answer::ack());
  }
  // The reply is the letters followed by the current value, so "SS" holding "1" answers "SS1". An
  // unknown value leaves the letters alone.
  return answered(Answer::reply(std::string(letters) + s.settings.value(name).value_or("")));
}

Outcome eeprom_open(ReaderState& s, std::string_view, std::string_view code) {
  // The accepted code follows s.protocol, so a code valid under XERV1 is refused while XERV3 is
  // active.
  const std::string& accepted =
      s.protocol == Protocol::Xerv3 ? s.access_code_xerv3 : s.access_code_xerv1;
  if (code != accepted) return refused(ng::kAccess);
  s.eeprom.open = true;
  return answered(Answer::ack());
}

Outcome eeprom_close(ReaderState& s, std::string_view, std::string_view) {
  s.eeprom.close();
  return answered(Answer::ack());
}

namespace {

Outcome enable_writing(ReaderState& s, bool enable) {
  // Writing can be enabled or disabled only while the EEPROM is open; otherwise the command is
  // refused with kAccess.
  if (!s.eeprom.open) return refused(ng::kAccess);
  s.eeprom.write_enabled = enable;
  return answered(Answer::ack());
}

int access_refusal(Eeprom::Access a) {
  switch (a) {
    case Eeprom::Access::Ok:
      return 0;
    case Eeprom::Access::Closed:
      return ng::kAccess;
    case Eeprom::Access::BadAddress:
    case Eeprom::Access::BadData:
      break;
  }
  // BadAddress, BadData and any value outside the listed cases all become kBadValue.
  return ng::kBadValue;
}

}  // namespace

Outcome eeprom_enable(ReaderState& s, std::string_view, std::string_view) {
  return enable_writing(s, true);
}

Outcome eeprom_disable(ReaderState& s, std::string_view, std::string_view) {
  return enable_writing(s, false);
}

Outcome eeprom_read(ReaderState& s, std::string_view letters, std::string_view address) {
  // The address must be exactly two characters. The reply echoes the letters and the address
  // before the byte's hex text.
  if (address.size() != 2) return refused(ng::kBadLength);
  std::string hex;
  if (const int r = access_refusal(s.eeprom.read(address, hex)); r != 0) return refused(r);
  return answered(Answer::reply(std::string(letters) + std::string(address) + hex));
}

Outcome eeprom_write(ReaderState& s, std::string_view, std::string_view p) {
  // The first two characters are the address and the rest is data, so "4503" writes "03" at "45".
  // A two-character parameter passes empty data on to write.
  if (p.size() < 2) return refused(ng::kBadLength);
  const int r = access_refusal(s.eeprom.write(p.substr(0, 2), p.substr(2)));
  return r != 0 ? refused(r) : answered(Answer::ack());
}

std::string ic_reply(std::string_view letters, const std::vector<std::uint8_t>& bytes) {
  std::string out(letters);
  // Puts a two-byte length in front of the bytes, high byte first: two bytes 90 00 give letters,
  // 0x00, 0x02, 0x90, 0x00.
  out.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
  out.push_back(static_cast<char>(bytes.size() & 0xFF));
  out.append(bytes.begin(), bytes.end());
  return out;
}

std::string status_characters(const ReaderState& s, std::size_t count) {
  auto flag = [](bool b) { return b ? '1' : '0'; };
  const bool reading = s.armed && s.armed->kind == Operation::Kind::Read;
  const bool writing = s.armed && s.armed->kind == Operation::Kind::Write;
  // Seven flags in this order: cards presented, read armed, write armed, IC inserted, IC active,
  // EEPROM open, writing enabled.
  std::string out{flag(!s.cards.empty()),      flag(reading),     flag(writing),
                  flag(s.ic.card.has_value()), flag(s.ic.active), flag(s.eeprom.open),
                  flag(s.eeprom.write_enabled)};
  out.resize(12, '0');
  // The flags are padded with '0' to twelve and then cut to count. A count of 3 keeps the first
  // three flags, and a count of 20 still gives twelve.
  out.resize(std::min<std::size_t>(count, 12));
  return out;
}

Outcome prohibit(ReaderState& s, std::string_view, std::string_view p) {
  if (!p.empty()) return refused(ng::kBadLength);
  // Disarms any pending read or write; the command takes no parameter.
  s.armed.reset();
  return answered(Answer::ack());
}

Outcome write_mode_selection(ReaderState& s, std::string_view, std::string_view p) {
  if (p.size() != 1) return refused(ng::kBadLength);
  // Only '0', '1' and '2' are kept.
  if (p[0] < '0' || p[0] > '2') return refused(ng::kBadValue);
  s.write_mode_selection = p[0];
  return answered(Answer::ack());
}

Outcome cleaning(ReaderState&, std::string_view, std::string_view p) {
  // Any single character is accepted and ignored.
  return p.size() == 1 ? answered(Answer::ack()) : refused(ng::kBadLength);
}

Outcome test(ReaderState& s, std::string_view letters, std::string_view p) {
  if (p.size() > 1) return refused(ng::kBadLength);
  // With no parameter the test is '1'. Test '0' answers "00" followed by the DIP switch
  // characters.
  const char t = p.empty() ? '1' : p[0];
  if (t == '0') return answered(Answer::reply(std::string(letters) + "00" + s.dip_switches));
  // Every test passes: twelve '0's.
  return answered(Answer::reply(std::string(letters) + t + std::string(12, '0')));
}

}  // namespace xsim
