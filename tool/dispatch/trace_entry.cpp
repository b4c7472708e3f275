#include "trace_entry.h"

#include <cstdio>
#include <ctime>

#include "trace_line.h"

namespace xtool {

namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// "     0.327 " -> 327; the rest of the line after the stamp's space in `rest`.
std::optional<std::int64_t> stamp(std::string_view line, std::string_view& rest) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::int64_t seconds = 0;
  const std::size_t first = i;
  // Up to nine digits of seconds (decades): a time stamp far beyond that is no stamp.
  while (i < line.size() && digit(line[i]) && i - first < 9) {
    seconds = seconds * 10 + (line[i] - '0');
    ++i;
  }
  if (i == first || i + 5 > line.size() || line[i] != '.') return std::nullopt;
  if (!digit(line[i + 1]) || !digit(line[i + 2]) || !digit(line[i + 3]) || line[i + 4] != ' ')
    return std::nullopt;
  const std::int64_t ms =
      (line[i + 1] - '0') * 100 + (line[i + 2] - '0') * 10 + (line[i + 3] - '0');
  rest = line.substr(i + 5);
  return seconds * 1000 + ms;
}

// Takes a direction word and the two blanks after it off the front of `rest`.
bool take_direction(std::string_view& rest, std::string_view word) {
  if (!rest.starts_with(word) || rest.substr(word.size(), 2) != "  ") return false;
  rest.remove_prefix(word.size() + 2);
  return true;
}

// The code point at the start of `s` and its length in bytes (a broken sequence counts as one
// byte of one cell).
char32_t code_point(std::string_view s, std::size_t& length) {
  const auto b = static_cast<unsigned char>(s[0]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (n > s.size()) n = 1;
  char32_t c = n == 1 ? b : (b & (0x7F >> n));
  for (std::size_t i = 1; i < n; ++i) {
    const auto t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) {
      length = 1;
      return b;
    }
    c = (c << 6) | (t & 0x3F);
  }
  length = n;
  return c;
}

std::size_t cells(char32_t c) {
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0xFFE0 && c <= 0xFFE6);
  return wide ? 2 : 1;
}

}  // namespace

std::string fit_to_cells(std::string_view text, std::size_t width, bool fill) {
  std::size_t total = 0;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n)
    total += cells(code_point(text.substr(i), n));
  std::string out;
  std::size_t used = 0;
  if (total <= width) {
    out = text;
    used = total;
  } else {
    // Room for the "…" at the end.
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
      const std::size_t c = cells(code_point(text.substr(i), n));
      if (used + c + 1 > width) break;
      out.append(text.substr(i, n));
      used += c;
    }
    out += "\u2026";
    ++used;
  }
  if (fill) out.append(width > used ? width - used : 0, ' ');
  return out;
}

std::optional<TraceEntry> parse_trace_line(std::string_view line) {
  std::string_view rest;
  const std::optional<std::int64_t> ms = stamp(line, rest);
  if (!ms) return std::nullopt;
  TraceEntry e;
  e.ms = *ms;
  if (rest.starts_with(devlink::kNoteMark)) {
    e.kind = TraceEntry::Kind::Note;
    e.note = rest.substr(devlink::kNoteMark.size());
    return e;
  }
  if (take_direction(rest, devlink::kHostToReader)) {
    e.kind = TraceEntry::Kind::ToReader;
  } else if (take_direction(rest, devlink::kReaderToHost)) {
    e.kind = TraceEntry::Kind::FromReader;
  } else {
    return std::nullopt;
  }
  // The text stands between the first "  |" and the line's last '|' (a '|' byte shows as itself).
  const std::size_t bar = rest.find("  |");
  if (bar == std::string_view::npos || rest.size() < bar + 4 || rest.back() != '|')
    return std::nullopt;
  e.hex = rest.substr(0, bar);
  e.text = rest.substr(bar + 3, rest.size() - bar - 4);
  return e;
}

std::string time_of_day(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch());
  const std::time_t seconds = static_cast<std::time_t>(ms.count() / 1000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char out[32];
  std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms.count() % 1000));
  return out;
}

MonitorFormat::MonitorFormat(std::string to_reader, std::string from_reader)
    : to_reader_(std::move(to_reader)), from_reader_(std::move(from_reader)) {}

std::string MonitorFormat::line(std::string_view trace_line, WallClock::time_point read_at,
                                std::string_view meaning) {
  const std::optional<TraceEntry> e = parse_trace_line(trace_line);
  if (!e) return time_of_day(read_at) + "          " + std::string(trace_line);
  // The open's own line is written at stamp 0 and read at once: it fixes the time of day of
  // every stamp after it. Before any open is seen, the line's own reading time does.
  const bool open =
      e->kind == TraceEntry::Kind::Note && e->note.find("rs_PortOpen") != std::string::npos;
  if (open || !open_at_) {
    open_at_ = read_at - std::chrono::milliseconds(e->ms);
    if (open) previous_ms_.reset();
  }
  const WallClock::time_point at = *open_at_ + std::chrono::milliseconds(e->ms);
  char gap[32] = "        ";
  if (previous_ms_) {
    const std::int64_t g = e->ms - *previous_ms_;
    std::snprintf(gap, sizeof gap, "%+8.3f", static_cast<double>(g) / 1000.0);
  }
  previous_ms_ = e->ms;
  std::string out = time_of_day(at);
  out += "  ";
  out += gap;
  out += "  ";
  switch (e->kind) {
    case TraceEntry::Kind::Note:
      out += devlink::kNoteMark;
      out += e->note;
      return out;
    case TraceEntry::Kind::ToReader:
      out += to_reader_;
      break;
    case TraceEntry::Kind::FromReader:
      out += from_reader_;
      break;
  }
  out += "  ";
  if (!meaning.empty()) {
    out += fit_to_cells(meaning, kMeaningWidth, false);
    out += '\t';
  }
  out += e->hex;
  out += "  |";
  out += e->text;
  out += '|';
  return out;
}

}  // namespace xtool
