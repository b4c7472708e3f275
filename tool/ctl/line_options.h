// The PC side's line settings and frame format under readable names ("--line 9600,8,even,1",
// "--format stx,etx,bcc,us"), as the codes rs_CommSettings and rs_CommFormat_Set take, and as
// the reader's own line settings (SR) and frame format (SN) give them, so that the PC side can
// follow a reader that changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xctl {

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

// "BAUD,BITS,PARITY,STOP": 4800|9600|19200|38400, 7|8, none|even|odd, 1|2. Nothing, with
// `error` set, for anything else.
std::optional<LineCodes> parse_line(std::string_view text, std::string& error);

// "START,END,BCC,SEPARATOR[,USER_START,USER_END,USER_SEPARATOR]": none|stx|user,
// none|cr|lf|crlf|etx|user, none|bcc|hex, us|user|us-asked|user-asked (or each mode's digit),
// the user codes as two upper-case hexadecimal digits.
std::optional<FormatCodes> parse_format(std::string_view text, std::string& error);

// The PC side that matches the reader's line settings (SR value, 7 characters) and frame format
// (SN value, 4 or 10).
LineCodes line_of_reader(std::string_view sr);
FormatCodes format_of_reader(std::string_view sn);

// As --line and --format take them.
std::string line_text(const LineCodes& line);
std::string format_text(const FormatCodes& format);

}  // namespace xctl
