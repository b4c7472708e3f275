/*
 * Reads trace lines one at a time into DecodedLine values and turns them back into text. decode
 * sorts each line into frame, note or other. Notes and lines that do not parse can change state_'s
 * format or protocol through follow_note. Frames are decoded against state_ and then moved on by
 * follow_frame. bytes_ is reused for each frame.
 */
#include "trace_decoder.h"

#include <cstdio>

#include "trace_entry.h"

namespace xtool::protocol {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string stamp_text(std::int64_t ms) {
  char out[32];
  // Seconds, then milliseconds: 327 gives "0.327", and 12005 gives "12.005".
  std::snprintf(out, sizeof out, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return out;
}

}  // namespace

std::string_view direction_word(Direction d) {
  return d == Direction::ToReader ? "host>rdr" : "rdr>host";
}

bool parse_hex_bytes(std::string_view hex, std::vector<std::uint8_t>& out) {
  out.clear();
  std::size_t i = 0;
  // Takes exactly two hex digits of either case per byte, with one blank between bytes. "02 43"
  // gives 0x02 0x43, while "0243", "02  43", "02 43 " and an empty string all give false.
  while (i < hex.size()) {
    if (i + 2 > hex.size()) return false;
    const int high = hex_digit(hex[i]);
    const int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    i += 2;
    if (i < hex.size()) {
      if (hex[i] != ' ') return false;
      ++i;
      if (i == hex.size()) return false;
    }
  }
  return !out.empty();
}

void TraceDecoder::follow_note(std::string_view note) {
  // The PC side's frame format, as a library notes each rs_CommFormat_Set: "rs_CommFormat_Set
  // 1 4 1 0 00 00 00" (the four modes, the three user codes in hex).
  if (const std::size_t at = note.find("rs_CommFormat_Set "); at != std::string_view::npos) {
    // 18 skips "rs_CommFormat_Set " itself. Words that are missing stay empty, and from_codes
    // gives each such code its default.
    std::string_view rest = note.substr(at + 18);
    std::string words[7];
    for (std::string& w : words) {
      const std::size_t blank = rest.find(' ');
      w = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
    state_.format = LineFormat::from_codes(
        {words[0], words[1], words[2], words[3], words[4], words[5], words[6]});
    return;
  }
  // A port opened by one of the libraries: its protocol, and nothing said before it counts.
  const bool open = note.find("rs_PortOpen COM") != std::string_view::npos;
  // A port open resets everything else to the start state, format and model included. It keeps the
  // protocol unless the note names a library. A protocol change note only switches the protocol.
  if (open || note.find("protocol now XERV") != std::string_view::npos) {
    const Protocol before = state_.protocol;
    if (open) state_ = start_;
    state_.protocol = before;
    if (note.find("libxerv3com") != std::string_view::npos ||
        note.find("now XERV3") != std::string_view::npos)
      state_.protocol = Protocol::Xerv3;
    if (note.find("libxerv1") != std::string_view::npos ||
        note.find("now XERV1") != std::string_view::npos)
      state_.protocol = Protocol::Xerv1;
  }
}

DecodedLine TraceDecoder::decode(std::string_view line) {
  DecodedLine out;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::optional<TraceEntry> e = parse_trace_line(line);
  // A line that is no trace entry, or a frame whose hex does not parse, is kept whole as Other. It
  // still goes to follow_note, so a format or port note written outside the trace format is
  // followed.
  if (!e || (e->kind != TraceEntry::Kind::Note && !parse_hex_bytes(e->hex, bytes_))) {
    out.kind = DecodedLine::Kind::Other;
    out.note = line;
    follow_note(line);
    return out;
  }
  out.ms = e->ms;
  out.time = stamp_text(e->ms);
  if (e->kind == TraceEntry::Kind::Note) {
    out.kind = DecodedLine::Kind::Note;
    out.note = e->note;
    out.meaning.category = Category::Note;
    follow_note(e->note);
    return out;
  }
  out.kind = DecodedLine::Kind::Frame;
  out.direction =
      e->kind == TraceEntry::Kind::ToReader ? Direction::ToReader : Direction::FromReader;
  out.hex = e->hex;
  out.text = e->text;
  // The frame is decoded first, so it is judged by the command and report before it. Only then
  // does it become the state that the next frame is judged by.
  out.meaning = decode_frame(bytes_, out.direction, state_, *texts_);
  follow_frame(bytes_, out.direction, out.meaning, state_);
  return out;
}

std::string decoded_text(const DecodedLine& line) {
  if (line.kind == DecodedLine::Kind::Other) return line.note;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%10s ", line.time.c_str());
  std::string out = stamp;
  if (line.kind == DecodedLine::Kind::Note) return out + "-- " + line.note;
  out += direction_word(line.direction);
  out += "  ";
  out += line.hex;
  out += "  |";
  out += line.text;
  out += "|  ";
  out += line.meaning.summary;
  // The problems follow the summary as "  [! first; second]".
  if (!line.meaning.problems.empty()) {
    out += "  [!";
    for (std::size_t i = 0; i < line.meaning.problems.size(); ++i) {
      out += i == 0 ? " " : "; ";
      out += line.meaning.problems[i];
    }
    out += ']';
  }
  return out;
}

}  // namespace xtool::protocol
