// What each setting's value means, in the words of the tool's manual. The words are the meaning
// texts' (tool/data/*Meanings.nlf, section [Setting values]), so that each language has its own.
#include <string>

#include "meaning_texts.h"
#include "setting_values.h"

namespace xtool::settings {

namespace {

using files::MeaningTexts;

std::string one(char c) {
  return std::string(1, c);
}

// The word for character `c` among `allowed` (key `prefix` + "." + c), or a note that the
// setting does not know it.
std::string word(const MeaningTexts& t, char c, std::string_view allowed, std::string_view prefix) {
  // A character outside allowed gives the unknown-value text instead of a key lookup; for example,
  // c '1' with allowed "01" and prefix "ss" looks up "ss.1".
  if (allowed.find(c) == std::string_view::npos) return t.format("val.unknown_value", {one(c)});
  std::string key(prefix);
  key += '.';
  key += c;
  return std::string(t.get(key));
}

// A missing position reads as '?', which no allowed set used here contains, so short values come
// out as unknown rather than being read past their end.
char at(std::string_view v, std::size_t i) {
  return i < v.size() ? v[i] : '?';
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// A digit counted in steps of 100 ms, as the buzzer and LED prompts are timed.
std::string tenths(const MeaningTexts& t, char c) {
  // For example, '3' gives 300 in the val.ms text; any non-digit gives the unknown-time text.
  return digit(c) ? t.format("val.ms", {std::to_string((c - '0') * 100)})
                  : t.format("val.unknown_time", {one(c)});
}

// Value layout: side, a two-character end mode, then optionally a one-character timer kind and two
// digits of seconds.
std::string card_inst_end(const MeaningTexts& t, std::string_view v) {
  const std::string mode(v.substr(1, 2));
  std::string end;
  if (mode == "F0" || mode == "F1" || mode == "S0") {
    end = t.get("sh." + mode);
  } else if (mode == "R0" || mode == "R1") {
    end = t.format("sh.R", {mode});
  } else {
    end = t.format("sh.unknown_mode", {mode});
  }
  const std::string out = t.format("sh.side", {word(t, at(v, 0), "FR", "sh.side"), end});
  // Values shorter than six characters have no timer, so only the side and the end mode are
  // described.
  if (v.size() < 6) return out;
  const std::string seconds(v.substr(4, 2));
  // Timer F with 00 seconds is described as having no limit, other F times as a release after that
  // many seconds, and S times as taking the card in.
  if (v[3] == 'F' && seconds == "00") return t.format("sh.no_limit", {out});
  if (v[3] == 'F') return t.format("sh.release_after", {out, seconds});
  if (v[3] == 'S') return t.format("sh.take_in_after", {out, seconds});
  // An unrecognised timer kind is shown with the rest of the value from position 3 as it stands.
  return t.format("sh.unknown_timer", {out, v.substr(3)});
}

// Five characters: on or off, then four digits, each timed in tenths of a second.
std::string prompts(const MeaningTexts& t, std::string_view v) {
  return t.format("prompt.text", {word(t, at(v, 0), "01", "onoff"), tenths(t, at(v, 1)),
                                  tenths(t, at(v, 2)), tenths(t, at(v, 3)), tenths(t, at(v, 4))});
}

// The last two characters are shown as they stand, without a word lookup.
std::string line_settings(const MeaningTexts& t, std::string_view v) {
  return t.format("sr.text",
                  {word(t, at(v, 0), "01", "sr.bits"), word(t, at(v, 1), "012", "sr.parity"),
                   word(t, at(v, 2), "01", "sr.stop"), word(t, at(v, 3), "0123", "sr.baud"),
                   word(t, at(v, 4), "01", "onoff"), one(at(v, 5)), one(at(v, 6))});
}

std::string frame_format(const MeaningTexts& t, std::string_view v) {
  std::string out = t.format(
      "sn.text", {word(t, at(v, 0), "012", "sn.start"), word(t, at(v, 1), "012345", "sn.end"),
                  word(t, at(v, 2), "012", "sn.bcc"), word(t, at(v, 3), "0123", "sn.sep")});
  // Ten or more characters carry the three two-character user codes, appended as they stand.
  if (v.size() >= 10)
    out = t.format("sn.codes", {out, v.substr(4, 2), v.substr(6, 2), v.substr(8, 2)});
  return out;
}

// Accepts hexadecimal digits of either case; any other character makes the whole result -1. For
// example, "1F" gives 1*16+15 = 31.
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

std::string send_range(const MeaningTexts& t, std::string_view v) {
  // Position 0 holds the track and is skipped; start and end are the next two hex pairs. For
  // example, "100FF" gives start 0 and end 255, which gets the sj.whole wording.
  const int start = v.size() >= 3 ? hex_value(v.substr(1, 2)) : -1;
  const int end = v.size() >= 5 ? hex_value(v.substr(3, 2)) : -1;
  if (start < 0 || end < 0) return std::string(t.get("sj.unknown"));
  const std::string out = t.format("sj.range", {std::to_string(start), std::to_string(end)});
  return start == 0 && end == 255 ? t.format("sj.whole", {out}) : out;
}

}  // namespace

std::string setting_title(Id id, const MeaningTexts& t) {
  // The range settings share one title with the track number filled in; every other setting's
  // title key is "set." plus its command name.
  if (const int track = range_track(id); track != 0)
    return t.format("title.SJ", {std::to_string(track)});
  return std::string(t.get("set." + std::string(setting(id).name)));
}

// Uses the English texts.
std::string meaning(Id id, std::string_view v) {
  return meaning(id, v, MeaningTexts::english());
}

std::string meaning(Id id, std::string_view v, const MeaningTexts& t) {
  // An empty value gives val.none before any case, so cases that read v[0] directly, such as SY,
  // always have a character.
  if (v.empty()) return std::string(t.get("val.none"));
  switch (id) {
    case Id::SH:
      return card_inst_end(t, v);
    case Id::SS:
      return word(t, at(v, 0), "01", "ss");
    case Id::SP:
      return t.format("sp.text",
                      {word(t, at(v, 0), "01", "sp.on"), word(t, at(v, 1), "FR", "sp.side"),
                       word(t, at(v, 2), "0FR", "sp.off")});
    case Id::SM:
      return word(t, at(v, 0), "012", "sm");
    case Id::SY:
      // Any single digit is taken as the retry count.
      return digit(v[0]) ? t.format("sy.retries", {one(v[0])})
                         : t.format("val.unknown_value", {one(v[0])});
    case Id::SB:
    case Id::SL:
      return prompts(t, v);
    case Id::SG:
      return t.format("sg.text", {word(t, at(v, 0), "01", "sg")});
    case Id::SV:
      return word(t, at(v, 0), "0123", "sv");
    case Id::SE:
      // Event data is returned as received, with no lookup.
      return std::string(v);
    case Id::SR:
      return line_settings(t, v);
    case Id::SN:
      return frame_format(t, v);
    case Id::SJ1:
    case Id::SJ2:
    case Id::SJ3:
    case Id::SJ4:
      return send_range(t, v);
  }
  return {};
}

}  // namespace xtool::settings
