// The PC side of the line: the codes rs_CommSettings and rs_CommFormat_Set take, as the reader's
// own line settings (SR) and frame format (SN) give them, so that the PC side can follow a reader
// that changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dispatch.h"

namespace xtool::settings {

// rs_CommSettings' four codes, one character each.
struct LineCodes {
  std::string baud;    // 0 4800, 1 9600, 2 19200, 3 38400
  std::string bits;    // 0 seven, 1 eight
  std::string parity;  // 0 none, 1 even, 2 odd
  std::string stop;    // 0 one, 1 two
};

// rs_CommFormat_Set's seven values.
struct FormatCodes {
  std::string start;      // 0 none, 1 STX, 2 the user code
  std::string end;        // 0 none, 1 CR, 2 LF, 3 CR LF, 4 ETX, 5 the user code
  std::string bcc;        // 0 none, 1 one byte, 2 two hexadecimal digits and CR
  std::string separator;  // 0 US, 1 the user code, 2 US for the asked tracks, 3 user likewise
  std::string user_start = "00";
  std::string user_end = "00";
  std::string user_separator = "00";
};

// The PC side that matches the reader's line settings (SR value, 7 characters) and frame format
// (SN value, 4 or 10).
LineCodes line_of_reader(std::string_view sr);
FormatCodes format_of_reader(std::string_view sn);

// The PC side's line settings and frame format changed while the port is open: the library's
// result.
int32_t set_pc_line(Dispatch& d, const LineCodes& line);
int32_t set_pc_format(Dispatch& d, const FormatCodes& format);

}  // namespace xtool::settings
