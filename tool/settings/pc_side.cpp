/*
 * Turns the reader's SR and SN answers into the codes that the PC side's library calls take, one
 * character per position, and passes them to those calls. The user codes keep their "00" defaults
 * unless SN has at least ten characters.
 */
#include "pc_side.h"

namespace xtool::settings {

LineCodes line_of_reader(std::string_view sr) {
  // A position past the end gives an empty code instead of failing. For example, SR "1101035"
  // gives baud "1", bits "1", parity "1" and stop "0".
  auto at = [&](std::size_t i) { return i < sr.size() ? std::string(1, sr[i]) : std::string(); };
  // The reader lists data bits, parity, stop bits, then the baud rate.
  return {at(3), at(0), at(1), at(2)};
}

FormatCodes format_of_reader(std::string_view sn) {
  auto at = [&](std::size_t i) { return i < sn.size() ? std::string(1, sn[i]) : std::string(); };
  FormatCodes f{at(0), at(1), at(2), at(3)};
  if (sn.size() >= 10) {
    f.user_start = sn.substr(4, 2);
    f.user_end = sn.substr(6, 2);
    f.user_separator = sn.substr(8, 2);
  }
  return f;
}

int32_t set_pc_line(Dispatch& d, const LineCodes& l) {
  return d.rs_CommSettings(l.baud.c_str(), l.bits.c_str(), l.parity.c_str(), l.stop.c_str());
}

int32_t set_pc_format(Dispatch& d, const FormatCodes& f) {
  return d.rs_CommFormat_Set(f.start.c_str(), f.end.c_str(), f.bcc.c_str(), f.separator.c_str(),
                             f.user_start.c_str(), f.user_end.c_str(), f.user_separator.c_str());
}

}  // namespace xtool::settings
