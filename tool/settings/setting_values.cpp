/*
 * Checks and builds the text values of settings. value_from_words joins separate words into one
 * value through joined_words, then checks it with value_problem, which gives an English reason, or
 * an empty text when the value is accepted. set_arguments later splits an accepted value into the
 * argument texts the exports take. frame_format_sends_codes decides whether an SN value's user
 * codes are used, both for checking and for compared_part, and shown_value shortens long values in
 * messages.
 */
#include "setting_values.h"

#include <charconv>
#include <cstdio>

namespace xtool::settings {

namespace {

bool in(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}
// Upper case only: SN user codes must be upper-case hex, while range positions accept either case
// through any_hex.
bool upper_hex(char c) {
  return digit(c) || (c >= 'A' && c <= 'F');
}
bool any_hex(char c) {
  return upper_hex(c) || (c >= 'a' && c <= 'f');
}

// The characters Event_data_Set takes: '0' to 'E' in character-code order.
constexpr std::string_view kEventData = "0123456789:;<=>?@ABCDE";

// One character of a value: where it is, what it is called and which characters it takes
// (empty `allowed`: a digit).
struct Char {
  // Position in the value, counted from 0; it must lie inside the value, which chars_problem makes
  // sure of by checking the length first.
  std::size_t at;
  std::string_view name;
  // Empty means any decimal digit.
  std::string_view allowed;
};

// An empty result means the character passes. Otherwise the reason lists the allowed characters;
// for example, allowed "0FR" gives "must be 0, F or R".
std::string one_char_problem(std::string_view value, const Char& c) {
  const char v = value[c.at];
  if (c.allowed.empty() ? digit(v) : in(c.allowed, v)) return {};
  std::string why = std::string(c.name) + " must be ";
  if (c.allowed.empty()) return why + "a digit, 0 to 9";
  for (std::size_t i = 0; i < c.allowed.size(); ++i) {
    if (i > 0) why += i + 1 == c.allowed.size() ? " or " : ", ";
    why += c.allowed[i];
  }
  return why;
}

// Checks a value of fixed length made of single characters.
std::string chars_problem(std::string_view value, std::size_t length,
                          std::initializer_list<Char> chars) {
  // The length is checked before any character; for example, length 1 gives "takes 1 character".
  if (value.size() != length) {
    return "takes " + std::to_string(length) + (length == 1 ? " character" : " characters");
  }
  for (const Char& c : chars) {
    // Only the first failing character, in list order, is reported.
    if (std::string why = one_char_problem(value, c); !why.empty()) return why;
  }
  return {};
}

// For example, "FF1S05" passes with side F, timed mode F1, timer S and time 05, while "FF0S05"
// fails because only F1 and R1 take a timer.
std::string card_inst_end_problem(std::string_view v) {
  if (v.size() != 3 && v.size() != 6)
    return "takes 3 characters (side, end mode) or 6 (with F1 or R1: and the timer)";
  if (!in("FR", v[0])) return "the side (character 1) must be F or R";
  const std::string_view mode = v.substr(1, 2);
  const bool timed = mode == "F1" || mode == "R1";
  if (!timed && mode != "F0" && mode != "R0" && mode != "S0")
    return "the end mode (characters 2 and 3) must be F0, F1, R0, R1 or S0";
  if (v.size() == 3) return {};
  if (!timed) return "only the end modes F1 and R1 take a timer";
  if (!in("FS", v[3])) return "the timer (character 4) must be F or S";
  if (!digit(v[4]) || !digit(v[5])) return "the time (characters 5 and 6) must be two digits";
  return {};
}

std::string frame_format_problem(Protocol protocol, std::string_view v) {
  if (v.size() != 4 && v.size() != 10)
    return "takes 4 characters (start, end, block check, separator) or 10 (and three user codes)";
  const std::string modes = chars_problem(v.substr(0, 4), 4,
                                          {{0, "the start code (character 1)", "012"},
                                           {1, "the end code (character 2)", "012345"},
                                           {2, "the block check (character 3)", "012"},
                                           {3, "the separator (character 4)", "0123"}});
  if (!modes.empty()) return modes;
  if (v.size() == 4) {
    // For example, "2000" has start code 2, which sends codes, so it needs all ten characters.
    if (frame_format_sends_codes(protocol, v))
      return "these modes use user codes: give all 10 characters";
    return {};
  }
  for (std::size_t i = 4; i < 10; ++i) {
    if (!upper_hex(v[i]))
      return "the user codes (characters 5 to 10) must be hexadecimal digits 0-9, A-F";
  }
  return {};
}

std::string range_problem(int track, std::string_view v) {
  if (v.size() != 5) return "takes 5 characters: the track, the start and the end in hexadecimal";
  // The track digit must match the setting; for example, SJ3 needs a leading "3", as in "300FF".
  if (v[0] != static_cast<char>('0' + track))
    return "character 1 must be the track number " + std::to_string(track);
  for (std::size_t i = 1; i < 5; ++i) {
    if (!any_hex(v[i])) return "the start and end (characters 2 to 5) must be hexadecimal digits";
  }
  return {};
}

std::string problem(Id id, Protocol protocol, std::string_view v) {
  switch (id) {
    case Id::SH:
      return card_inst_end_problem(v);
    case Id::SS:
      return chars_problem(v, 1, {{0, "the shutter", "01"}});
    case Id::SP: {
      std::string why = chars_problem(v, 3,
                                      {{0, "the power-on action (character 1)", "01"},
                                       {1, "the eject side (character 2)", "FR"},
                                       {2, "the power-off action (character 3)", "0FR"}});
      // For XERV1 only the first character may vary; for example, "1FF" passes and "1R0" is
      // refused.
      if (why.empty() && protocol == Protocol::Xerv1 && v.substr(1) != "FF")
        why = "an XERV1 reader always takes FF after the first character";
      return why;
    }
    case Id::SM:
      return chars_problem(v, 1, {{0, "the write mode", "012"}});
    case Id::SY:
      return chars_problem(v, 1, {{0, "the retry count", ""}});
    case Id::SB:
    case Id::SL:
      return chars_problem(v, 5,
                           {{0, "character 1 (off or on)", "01"},
                            {1, "the take-card on time (character 2)", ""},
                            {2, "the take-card off time (character 3)", ""},
                            {3, "the insert-card on time (character 4)", ""},
                            {4, "the insert-card off time (character 5)", ""}});
    case Id::SG:
      return chars_problem(v, 1, {{0, "the prompt timing", "01"}});
    case Id::SV:
      return chars_problem(v, 1, {{0, "the volume", "0123"}});
    case Id::SE:
      if (v.size() != 1) return "takes 1 character";
      // kEventData runs in character-code order, so ':' to '@', which lie between '9' and 'A', are
      // accepted as well.
      return in(kEventData, v[0]) ? std::string()
                                  : "the event data must be a character from 0 to E";
    case Id::SR:
      return chars_problem(v, 7,
                           {{0, "the data bits (character 1)", "01"},
                            {1, "the parity (character 2)", "012"},
                            {2, "the stop bits (character 3)", "01"},
                            {3, "the baud rate (character 4)", "0123"},
                            {4, "the CTS monitoring (character 5)", "01"},
                            {5, "the retry count (character 6)", ""},
                            {6, "the time-out (character 7)", ""}});
    case Id::SN:
      return frame_format_problem(protocol, v);
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      return range_problem(range_track(id), v);
  }
  // Reached only for an Id value outside the enumerators.
  return "unknown setting";
}

// A decimal number 0 to 255 as the reader's two upper-case hexadecimal digits.
std::optional<std::string> range_position(const std::string& word) {
  // from_chars must consume the whole word; for example, "255" gives "FF" and "10" gives "0A",
  // while "256", "-1" and "1x" give nothing.
  int n = -1;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (ec != std::errc() || end != word.data() + word.size() || n < 0 || n > 255) return {};
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(n));
  return std::string(hex);
}

// Words of one character each, joined; nothing when one is longer or empty.
std::optional<std::string> single_characters(std::span<const std::string> words) {
  std::string value;
  for (const std::string& w : words) {
    // For example, {"1","F","R"} gives "1FR", while {"1","FR"} gives nothing.
    if (w.size() != 1) return {};
    value += w;
  }
  return value;
}

std::optional<std::string> joined_words(Id id, Protocol protocol,
                                        std::span<const std::string> words, std::string& error) {
  // One word is taken as the whole value and is checked later by value_problem.
  if (words.size() == 1) {
    // The value itself; for SP the first value alone is the tool's form.
    if (id == Id::SP && words[0].size() == 1) return words[0] + "FF";
    return words[0];
  }
  switch (id) {
    case Id::SH:
      // A one-character side, a two-character mode and an optional three-character timer word; for
      // example, F F1 S05 gives "FF1S05".
      if ((words.size() == 2 || words.size() == 3) && words[0].size() == 1 &&
          words[1].size() == 2 && (words.size() == 2 || words[2].size() == 3)) {
        return words[0] + words[1] + (words.size() == 3 ? words[2] : "");
      }
      error =
          "give the side (F or R), the end mode (F0, F1, R0, R1, S0) and, with F1 or R1, "
          "the timer (F00, or F or S and two digits)";
      return {};
    case Id::SP:
    case Id::SB:
    case Id::SL:
    case Id::SR: {
      // Character counts: SP 3, SR 7, SB and SL 5.
      const std::size_t count = id == Id::SP ? 3 : id == Id::SR ? 7 : 5;
      if (words.size() == count) {
        if (auto v = single_characters(words)) return v;
      }
      error = "give the value as one word, or its " + std::to_string(count) +
              " characters one word each";
      return {};
    }
    case Id::SN:
      // Four mode words alone, or with three two-character code words; for example, 2 0 0 0 1A 2B
      // 3C gives "20001A2B3C". codes stays false if any mode word is not a single character.
      if (words.size() == 4 || words.size() == 7) {
        const auto modes = single_characters(words.subspan(0, 4));
        bool codes = modes.has_value();
        std::string value = modes.value_or("");
        for (std::size_t i = 4; i < words.size(); ++i) {
          codes = codes && words[i].size() == 2;
          value += words[i];
        }
        if (codes) return value;
      }
      error =
          "give the four modes one character each and, where they use them, the three "
          "user codes as two hexadecimal digits each";
      return {};
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      if (words.size() == 2) {
        const auto start = range_position(words[0]);
        const auto end = range_position(words[1]);
        // For example, SJ2 with 0 and 255 gives "200FF".
        if (start && end) return std::to_string(range_track(id)) + *start + *end;
      }
      error = "give the start and the end as decimal numbers from 0 to 255";
      return {};
    default:
      (void)protocol;
      error = "takes one value";
      return {};
  }
}

}  // namespace

// A value shorter than four characters sends no codes. Codes are sent when the start code is 2,
// the end code is 5 or the separator is 1, and for XERV1 also when the separator is 3.
bool frame_format_sends_codes(Protocol protocol, std::string_view v) {
  if (v.size() < 4) return false;
  return v[0] == '2' || v[1] == '5' || v[3] == '1' || (protocol == Protocol::Xerv1 && v[3] == '3');
}

std::string value_problem(Id id, Protocol protocol, std::string_view value) {
  return problem(id, protocol, value);
}

// Expects a value value_problem accepted; characters missing from a short value are left out, and
// an SH value without a timer gets an empty third text.
std::vector<std::string> set_arguments(Id id, Protocol protocol, std::string_view v) {
  auto chars = [&](std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n && i < v.size(); ++i) out.emplace_back(1, v[i]);
    return out;
  };
  switch (id) {
    case Id::SH:
      return {std::string(v.substr(0, 1)), std::string(v.substr(1, 2)),
              v.size() > 3 ? std::string(v.substr(3)) : std::string()};
    case Id::SP:
      // An XERV1 library takes the first value alone and adds FF itself.
      return chars(protocol == Protocol::Xerv3 ? 3 : 1);
    case Id::SB:
    case Id::SL:
      return chars(5);
    case Id::SR:
      return chars(7);
    case Id::SN: {
      std::vector<std::string> out = chars(4);
      // Code pairs start at positions 4, 6 and 8; a four-character value gets three empty texts.
      for (std::size_t at = 4; at < 10; at += 2) {
        out.push_back(v.size() >= at + 2 ? std::string(v.substr(at, 2)) : std::string());
      }
      return out;
    }
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      // For example, "200FF" splits into "2", "00" and "FF".
      return {std::string(v.substr(0, 1)), std::string(v.substr(1, 2)),
              std::string(v.substr(3, 2))};
    default:
      return chars(1);
  }
}

// Values of up to 40 characters are shown whole; longer ones keep their first 32 characters and
// their length, so a 403-character value ends in "... (403 characters)".
std::string shown_value(std::string_view value) {
  constexpr std::size_t kLongest = 40;
  constexpr std::size_t kStart = 32;
  if (value.size() <= kLongest) return std::string(value);
  return std::string(value.substr(0, kStart)) + "... (" + std::to_string(value.size()) +
         " characters)";
}

std::string compared_part(Id id, Protocol protocol, std::string_view value) {
  // An SN value whose modes send no user codes is compared on its four mode characters only, so
  // codes after them do not count.
  if (id == Id::SN && value.size() >= 4 && !frame_format_sends_codes(protocol, value)) {
    return std::string(value.substr(0, 4));
  }
  return std::string(value);
}

std::optional<std::string> value_from_words(Id id, Protocol protocol,
                                            std::span<const std::string> words,
                                            std::string& error) {
  // An empty word list fails before any joining.
  if (words.empty()) {
    error = "no value given";
    return {};
  }
  std::optional<std::string> value = joined_words(id, protocol, words, error);
  if (!value) return {};
  if (std::string why = value_problem(id, protocol, *value); !why.empty()) {
    // The reason is prefixed with the value in its shortened form.
    error = shown_value(*value) + ": " + why;
    return {};
  }
  return value;
}

}  // namespace xtool::settings
