/*
 * Parses the --line and --format texts into the library's code strings, and turns codes back into
 * those words. Each comma-separated field is looked up in a fixed name table, where a name's
 * position is its code. Parsing yields that position as a string, and line_text and format_text
 * map a one-digit code back to the name at that position. Line fields accept only the names, while
 * format fields also accept the digit. Any field that fails the lookup fails the whole parse, and
 * a usage message lists every accepted word.
 */
#include "line_options.h"

#include <array>
#include <vector>

namespace xctl {

namespace {

// Empty fields are kept, so "a,,b" gives three parts and "" gives one empty part. When no comma is
// left, npos minus start is huge and substr clamps it to the rest of the text.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

// Lower-cases ASCII letters only; all other bytes stay as they are.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The code of `word` among the names (the name at position n has code n), or its code given as
// the digit itself; empty when neither.
template <std::size_t N>
std::string code_of(const std::string& word, const std::array<std::string_view, N>& names) {
  const std::string w = lower(word);
  for (std::size_t i = 0; i < N; ++i) {
    // Either the name or the position digit matches. With kEnds, both "CRLF" and "3" give "3".
    if (w == names[i] || w == std::to_string(i)) return std::to_string(i);
  }
  return {};
}

template <std::size_t N>
std::string list(const std::array<std::string_view, N>& names) {
  std::string out;
  for (const std::string_view n : names) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

template <std::size_t N>
std::string name_of(const std::string& code, const std::array<std::string_view, N>& names) {
  // Only a one-character code is read as a digit. A longer code, a digit past the table, or a
  // character below '0' comes back unchanged. In that last case the subtraction wraps to a huge
  // size_t. For example, "5" with kBits stays "5".
  const std::size_t i = code.size() == 1 ? static_cast<std::size_t>(code[0] - '0') : N;
  return i < N ? std::string(names[i]) : code;
}

constexpr std::array<std::string_view, 4> kBauds = {"4800", "9600", "19200", "38400"};
constexpr std::array<std::string_view, 2> kBits = {"7", "8"};
constexpr std::array<std::string_view, 3> kParities = {"none", "even", "odd"};
constexpr std::array<std::string_view, 2> kStops = {"1", "2"};
constexpr std::array<std::string_view, 3> kStarts = {"none", "stx", "user"};
constexpr std::array<std::string_view, 6> kEnds = {"none", "cr", "lf", "crlf", "etx", "user"};
constexpr std::array<std::string_view, 3> kChecks = {"none", "bcc", "hex"};
// The order of each table sets the codes, so reordering a table changes what the library receives.
// For example, "us" is 0 and "user-asked" is 3.
constexpr std::array<std::string_view, 4> kSeparators = {"us", "user", "us-asked", "user-asked"};

// The name (not the digit) of a line value: the baud rate, data bits and stop bits are numbers
// themselves, so their positions are not taken for them.
template <std::size_t N>
std::string named(const std::string& word, const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    // Names only: in "9600,8,even,1" the last field gives stop code "0", while a digit such as "1"
    // typed as the baud rate is refused.
    if (lower(word) == names[i]) return std::to_string(i);
  }
  return {};
}

// Only upper-case hexadecimal digits pass: "0D" passes and "0d" does not. The field is stored
// exactly as typed.
bool user_code(const std::string& s) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  return s.size() == 2 && hex(s[0]) && hex(s[1]);
}

}  // namespace

std::optional<LineCodes> parse_line(std::string_view text, std::string& error) {
  const std::vector<std::string> p = split(text);
  // There must be exactly four fields. A field that matches no name leaves its code empty, and
  // that fails the whole parse.
  if (p.size() == 4) {
    LineCodes line{named(p[0], kBauds), named(p[1], kBits), named(p[2], kParities),
                   named(p[3], kStops)};
    if (!line.baud.empty() && !line.bits.empty() && !line.parity.empty() && !line.stop.empty())
      return line;
  }
  // Any failure, including a wrong field count, sets the same message listing every accepted word.
  error = std::string("--line takes BAUD,BITS,PARITY,STOP: ") + list(kBauds) + ", " + list(kBits) +
          ", " + list(kParities) + ", " + list(kStops) + " (e.g. 9600,8,even,1)";
  return std::nullopt;
}

std::optional<FormatCodes> parse_format(std::string_view text, std::string& error) {
  const std::vector<std::string> p = split(text);
  // Four fields, or seven with the user codes. In the four-field form the user code members are
  // not touched here.
  if (p.size() == 4 || p.size() == 7) {
    FormatCodes f{code_of(p[0], kStarts), code_of(p[1], kEnds), code_of(p[2], kChecks),
                  code_of(p[3], kSeparators)};
    bool ok = !f.start.empty() && !f.end.empty() && !f.bcc.empty() && !f.separator.empty();
    if (p.size() == 7) {
      // All three user codes must be valid in the seven-field form, even when the chosen modes do
      // not use them.
      ok = ok && user_code(p[4]) && user_code(p[5]) && user_code(p[6]);
      f.user_start = p[4];
      f.user_end = p[5];
      f.user_separator = p[6];
    }
    if (ok) return f;
  }
  error = std::string("--format takes START,END,BCC,SEPARATOR[,USER_START,USER_END,") +
          "USER_SEPARATOR]: " + list(kStarts) + ", " + list(kEnds) + ", " + list(kChecks) + ", " +
          list(kSeparators) + ", user codes as two hexadecimal digits 00-FF (e.g. stx,etx,bcc,us)";
  return std::nullopt;
}

std::string line_text(const LineCodes& l) {
  return name_of(l.baud, kBauds) + "," + name_of(l.bits, kBits) + "," +
         name_of(l.parity, kParities) + "," + name_of(l.stop, kStops);
}

std::string format_text(const FormatCodes& f, bool with_codes) {
  std::string out = name_of(f.start, kStarts) + "," + name_of(f.end, kEnds) + "," +
                    name_of(f.bcc, kChecks) + "," + name_of(f.separator, kSeparators);
  // --format takes four words, or seven with the user codes.
  if (with_codes) {
    // The user codes are appended as stored, without any check. After a four-field parse they hold
    // whatever FormatCodes held.
    out += "," + f.user_start + "," + f.user_end + "," + f.user_separator;
  }
  return out;
}

}  // namespace xctl
