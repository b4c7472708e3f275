// A wire trace read line by line (the libraries' XERV_TRACE, xerv-sim --trace), each frame
// decoded with what came before it: the protocol (a port opened by libxerv3com or libxerv1, the
// virtual reader's protocol change), the host's last command and the report that waits for its
// ACK.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame_meaning.h"

namespace xtool::protocol {

struct DecodedLine {
  enum class Kind { Frame, Note, Other };
  Kind kind = Kind::Other;
  std::string time;  // the stamp as the trace writes it: "0.327"
  std::int64_t ms = 0;
  Direction direction = Direction::ToReader;
  std::string hex;   // the bytes as the trace gives them: "02 43 52 43 03 51"
  std::string text;  // the bytes as text, as the trace gives them: "<STX>CRC<ETX>Q"
  std::string note;  // a note's words; for Other, the line itself
  FrameMeaning meaning;
};

// The direction as the trace writes it: "host>rdr", "rdr>host".
std::string_view direction_word(Direction d);

// The bytes of a trace line's hex ("02 43 52"); false when it is not such a list.
bool parse_hex_bytes(std::string_view hex, std::vector<std::uint8_t>& out);

class TraceDecoder {
 public:
  TraceDecoder(LineState start, const files::MeaningTexts& texts)
      : start_(start), state_(std::move(start)), texts_(&texts) {}

  DecodedLine decode(std::string_view line);
  void set_texts(const files::MeaningTexts& texts) { texts_ = &texts; }
  // The connection model the host has just set, until the port is opened again (an open clears
  // the library's track slots).
  void set_model(int model) { state_.model = model; }
  // Forgets what came before (the monitor's Clear).
  void restart() { state_ = start_; }
  const LineState& state() const { return state_; }

 private:
  void follow_note(std::string_view note);
  LineState start_;
  LineState state_;
  const files::MeaningTexts* texts_;
  std::vector<std::uint8_t> bytes_;
};

// The one-line text of a decoded line for people:
//      0.327 rdr>host  02 43 52 ...  |<STX>CR...|  card report  [! problem; problem]
std::string decoded_text(const DecodedLine& line);

}  // namespace xtool::protocol
