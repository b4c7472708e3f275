// The PC side's line settings and frame format under readable names ("--line 9600,8,even,1",
// "--format stx,etx,bcc,us"), as the codes rs_CommSettings and rs_CommFormat_Set take
// (pc_side.h, shared with the window, also reads them from the reader's own settings).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc_side.h"

namespace xctl {

using xtool::settings::format_of_reader;
using xtool::settings::FormatCodes;
using xtool::settings::line_of_reader;
using xtool::settings::LineCodes;

// "BAUD,BITS,PARITY,STOP": 4800|9600|19200|38400, 7|8, none|even|odd, 1|2. Nothing, with
// `error` set, for anything else.
std::optional<LineCodes> parse_line(std::string_view text, std::string& error);

// "START,END,BCC,SEPARATOR[,USER_START,USER_END,USER_SEPARATOR]": none|stx|user,
// none|cr|lf|crlf|etx|user, none|bcc|hex, us|user|us-asked|user-asked (or each mode's digit),
// the user codes as two upper-case hexadecimal digits.
std::optional<FormatCodes> parse_format(std::string_view text, std::string& error);

// As --line and --format take them.
std::string line_text(const LineCodes& line);
// The --format words; the user codes only `with_codes`.
std::string format_text(const FormatCodes& format, bool with_codes = true);

}  // namespace xctl
