// What one frame or control byte on the line means: the command or answer it is, its fields with
// their values and meanings, and what is wrong with it. One decoder for the line monitor and
// `xervctl decode`; no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame_split.h"
#include "meaning_texts.h"
#include "setting.h"

namespace xtool::protocol {

using settings::Protocol;

enum class Direction { ToReader, FromReader };

// What a frame is, for the monitor's filter.
enum class Category {
  Command,  // the host's command
  Reply,    // the reader's answer to a command (ACK, NAK and DLE too)
  Report,   // the reader's own report (card data, write result, event, error) and its ACK
  Note,     // a line of the trace's own
  Unknown,  // bytes that cannot be decoded
};

struct Field {
  std::string name;
  std::string value;
  std::string meaning;
};

struct FrameMeaning {
  Category category = Category::Unknown;
  std::string summary;  // one line: what it is, and its value where it has one
  std::vector<Field> fields;
  std::vector<std::string> problems;  // empty when nothing is wrong
  bool failure = false;  // the frame says something failed: a refusal, NAK, an error report
  std::string text;      // the frame's text without its framing (a command's, to remember it)
};

// What the decoder must know besides the bytes.
struct LineState {
  Protocol protocol = Protocol::Xerv3;
  LineFormat format;
  std::string last_command;   // the text of the host's last command frame; empty for none
  std::string last_report;    // the reader's last report's text, while its ACK has not come
  bool report_waits = false;  // a report came and the host has not acknowledged it yet
  // The connection model code the host set (Connection_Model_Setup; not on the line): card
  // reports' fields are named by their tracks when it is known. -1: not known.
  int model = -1;
};

// Decodes one frame or control byte. Does not change `state` (see TraceDecoder for a whole line).
FrameMeaning decode_frame(std::span<const std::uint8_t> bytes, Direction direction,
                          const LineState& state, const files::MeaningTexts& texts);

// Moves `state` on past a frame that was decoded as `m`: the host's command is remembered, a
// report waits for its ACK.
void follow_frame(std::span<const std::uint8_t> bytes, Direction direction, const FrameMeaning& m,
                  LineState& state);

}  // namespace xtool::protocol
