// What each setting's value means, in the words of the tool's manual.
#include <string>

#include "setting_values.h"

namespace xtool::settings {

namespace {

// The word for character `c` among `allowed` (one word per allowed character, in order), or a
// note that the setting does not know it.
std::string word(char c, std::string_view allowed, std::initializer_list<std::string_view> words) {
  const std::size_t at = allowed.find(c);
  if (at != std::string_view::npos && at < words.size()) return std::string(*(words.begin() + at));
  return std::string("unknown value '") + c + "'";
}

char at(std::string_view v, std::size_t i) {
  return i < v.size() ? v[i] : '?';
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// A digit counted in steps of 100 ms, as the buzzer and LED prompts are timed.
std::string tenths(char c) {
  return digit(c) ? std::to_string((c - '0') * 100) + " ms"
                  : std::string("unknown time '") + c + "'";
}

std::string card_inst_end(std::string_view v) {
  std::string out = word(at(v, 0), "FR", {"front", "rear"}) + " side, ";
  const std::string mode(v.substr(1, 2));
  if (mode == "F0") {
    out += "F0 hold at the slot until taken";
  } else if (mode == "F1") {
    out += "F1 hold at the slot with a timer";
  } else if (mode == "S0") {
    out += "S0 release at once";
  } else if (mode == "R0" || mode == "R1") {
    out += mode + " the reader's own end mode";
  } else {
    out += "unknown end mode '" + mode + "'";
  }
  if (v.size() < 6) return out;
  const std::string seconds(v.substr(4, 2));
  if (v[3] == 'F' && seconds == "00") return out + "; no time limit";
  if (v[3] == 'F') return out + "; release at the slot after " + seconds + " s";
  if (v[3] == 'S') return out + "; take the card in after " + seconds + " s";
  return out + "; unknown timer '" + std::string(v.substr(3)) + "'";
}

std::string power_on_off(std::string_view v) {
  return "card inside at power-on: " +
         word(at(v, 0), "01", {"kept in the reader", "ejected to the front"}) + "; ejects " +
         word(at(v, 1), "FR", {"to the front", "to the rear"}) + "; at power-off: " +
         word(at(v, 2), "0FR", {"card stays", "eject to the front", "eject to the rear"});
}

std::string prompts(std::string_view v) {
  return word(at(v, 0), "01", {"off", "on"}) + "; take-card prompt " + tenths(at(v, 1)) + " on, " +
         tenths(at(v, 2)) + " off; insert-card prompt " + tenths(at(v, 3)) + " on, " +
         tenths(at(v, 4)) + " off";
}

std::string line_settings(std::string_view v) {
  std::string out = word(at(v, 0), "01", {"7 data bits", "8 data bits"}) + ", " +
                    word(at(v, 1), "012", {"no parity", "even parity", "odd parity"}) + ", " +
                    word(at(v, 2), "01", {"1 stop bit", "2 stop bits"}) + ", " +
                    word(at(v, 3), "0123", {"4800 baud", "9600 baud", "19200 baud", "38400 baud"}) +
                    ", CTS monitoring " + word(at(v, 4), "01", {"off", "on"});
  out += std::string(", ") + at(v, 5) + " report retries, " + at(v, 6) + " s time-out";
  return out;
}

std::string frame_format(std::string_view v) {
  std::string out =
      "start " + word(at(v, 0), "012", {"none", "STX", "user code"}) + ", end " +
      word(at(v, 1), "012345", {"none", "CR", "LF", "CR LF", "ETX", "user code"}) +
      ", block check " + word(at(v, 2), "012", {"none", "BCC 1 byte", "BCC 2 hex digits + CR"}) +
      ", separator " +
      word(at(v, 3), "0123",
           {"US", "user code", "US, asked tracks only", "user code, asked tracks only"});
  if (v.size() >= 10) {
    out += "; user codes " + std::string(v.substr(4, 2)) + " " + std::string(v.substr(6, 2)) + " " +
           std::string(v.substr(8, 2));
  }
  return out;
}

int hex_value(std::string_view two) {
  int n = 0;
  for (const char c : two) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) return -1;
    n = n * 16 + d;
  }
  return n;
}

std::string send_range(std::string_view v) {
  const int start = v.size() >= 3 ? hex_value(v.substr(1, 2)) : -1;
  const int end = v.size() >= 5 ? hex_value(v.substr(3, 2)) : -1;
  if (start < 0 || end < 0) return "unknown range";
  return "characters " + std::to_string(start) + " to " + std::to_string(end) +
         (start == 0 && end == 255 ? " (the whole track)" : "");
}

}  // namespace

std::string meaning(Id id, std::string_view v) {
  if (v.empty()) return "no value";
  switch (id) {
    case Id::SH:
      return card_inst_end(v);
    case Id::SS:
      return word(at(v, 0), "01", {"closed while idle", "open while idle"});
    case Id::SP:
      return power_on_off(v);
    case Id::SM:
      return word(at(v, 0), "012", {"write only", "write and verify", "verify, retry (SY)"});
    case Id::SY:
      return digit(v[0]) ? std::string(1, v[0]) + " retries of a failed read or write"
                         : word(v[0], "", {});
    case Id::SB:
    case Id::SL:
      return prompts(v);
    case Id::SG:
      return "prompts start " +
             word(at(v, 0), "01", {"when ejection starts", "when the card is at the slot"});
    case Id::SV:
      return word(at(v, 0), "0123", {"low", "medium", "high", "maximum"});
    case Id::SE:
      return std::string(v);
    case Id::SR:
      return line_settings(v);
    case Id::SN:
      return frame_format(v);
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      return send_range(v);
  }
  return {};
}

std::string meaning(Id id, std::string_view value, const files::MeaningTexts&) {
  return meaning(id, value);
}

}  // namespace xtool::settings
