/*
 * Turns one frame's bytes into a FrameMeaning and keeps the LineState that later frames are read
 * against. decode_frame splits the bytes by the line's format. A single control byte goes to
 * control_meaning, a host text to command_meaning and a reader text to answer_meaning. The last
 * two look up the letters in the protocol table and hand the rest to command_fields or
 * answer_fields. Framing problems are added after the fields. The next frame's decode sees the
 * last command and any waiting report only once follow_frame has recorded them.
 */
#include "frame_meaning.h"

#include "frame_fields.h"
#include "protocol_table.h"

namespace xtool::protocol {

namespace {

void control_meaning(std::uint8_t byte, Direction direction, const LineState& state,
                     FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  const bool from_reader = direction == Direction::FromReader;
  m.category = Category::Reply;
  switch (byte) {
    case kAck:
      if (!from_reader) {
        // An ACK from the host acknowledges a report when one is waiting, so the category becomes
        // Report; otherwise it counts as a reply.
        m.category = state.report_waits ? Category::Report : Category::Reply;
        m.summary = w.text(state.report_waits ? "ctl.ack_report" : "ctl.ack_host");
      } else {
        m.summary = w.text("ctl.ack");
      }
      return;
    case kNak:
      m.summary = w.text(from_reader ? "ctl.nak" : "ctl.nak_host");
      m.failure = true;
      return;
    case kDle:
      // DLE counts as a failure only under XERV1.
      if (state.protocol == Protocol::Xerv1) {
        m.summary = w.text("ctl.dle1");
        m.failure = true;
      } else {
        m.summary = w.text("ctl.dle3");
      }
      return;
    default:
      m.category = Category::Unknown;
      m.summary = w.text("ctl.unknown");
      // Any other single control byte is unknown; its hex value goes into the problem text.
      w.problem("problem.single_byte", {hex_of(byte)});
  }
}

// A command from the host.
void command_meaning(std::string_view text, const LineState& state, FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  m.category = Category::Command;
  const Entry* e = find_command(state.protocol, text);
  if (!e) {
    m.category = Category::Unknown;
    m.summary = w.text("frame.unknown_command");
    // The quoted letters are two characters under XERV3 and one under XERV1; an unknown command,
    // unlike an unknown answer, is not marked as a failure.
    w.problem("problem.unknown_letters",
              {shown(text.substr(0, state.protocol == Protocol::Xerv3 ? 2 : 1))});
    return;
  }
  command_fields(*e, text.substr(e->letters.size()), state, w);
}

// An answer or report from the reader.
void answer_meaning(std::string_view text, const LineState& state, FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  const Entry* e = find_answer(state.protocol, text);
  if (!e) {
    m.category = Category::Unknown;
    m.summary = w.text("frame.unknown_answer");
    m.failure = true;
    w.problem("problem.unknown_letters",
              {shown(text.substr(0, state.protocol == Protocol::Xerv3 ? 2 : 1))});
    return;
  }
  m.category = e->report ? Category::Report : Category::Reply;
  // A report equal to one still waiting for the host's ACK is flagged as sent again.
  if (e->report && state.report_waits && state.last_report == text) {
    w.problem("problem.report_again", {});
  }
  // Checked only for replies that belong to a command, and only once a command has been seen; a
  // reply that is not among the last command's answers names that command in a problem.
  if (!e->report && !state.last_command.empty() && owned_by_a_command(state.protocol, e->letters)) {
    const Entry* command = find_command(state.protocol, state.last_command);
    if (command && !answers_command(*command, e->letters)) {
      w.problem("problem.other_command", {w.text(command->key)});
    }
  }
  answer_fields(*e, text.substr(e->letters.size()), state, w);
}

}  // namespace

FrameMeaning decode_frame(std::span<const std::uint8_t> bytes, Direction direction,
                          const LineState& state, const files::MeaningTexts& texts) {
  FrameMeaning m;
  FieldWriter w(m, texts);
  // An XERV1 reader may answer a reset with its control byte and one more.
  const bool two_byte_control = state.protocol == Protocol::Xerv1 &&
                                direction == Direction::FromReader &&
                                state.last_command.starts_with("<") && bytes.size() == 2 &&
                                (bytes[0] == kAck || bytes[0] == kNak || bytes[0] == kDle);
  const FrameParts parts = split_frame(state.format, bytes, two_byte_control);
  // The empty check follows split_frame, so an empty frame gets only its summary and no problems.
  if (bytes.empty()) {
    m.summary = w.text("frame.empty");
    return m;
  }
  switch (parts.kind) {
    case FrameParts::Kind::Control:
      control_meaning(parts.control, direction, state, w);
      return m;
    case FrameParts::Kind::Broken:
      m.summary = w.text("frame.broken");
      m.failure = true;
      // A broken frame has no text to decode; the problem tells whether the start or the end was
      // missing.
      w.problem(parts.no_start ? "problem.no_start" : "problem.no_end", {});
      return m;
    case FrameParts::Kind::Text:
      break;
  }
  m.text = std::string(parts.text);
  if (direction == Direction::ToReader) {
    command_meaning(parts.text, state, w);
  } else {
    answer_meaning(parts.text, state, w);
  }
  // Framing problems come after the field problems, and only a BCC mismatch fails the frame.
  if (parts.skipped_before > 0)
    w.problem("problem.before_start", {std::to_string(parts.skipped_before)});
  if (parts.bcc_failed) {
    w.problem("problem.bcc", {parts.bcc_found, parts.bcc_expected});
    m.failure = true;
  }
  if (parts.extra_after > 0) w.problem("problem.after_end", {std::to_string(parts.extra_after)});
  return m;
}

void follow_frame(std::span<const std::uint8_t> bytes, Direction direction, const FrameMeaning& m,
                  LineState& state) {
  if (direction == Direction::ToReader) {
    // A host ACK of at most two bytes clears the waiting report. A command is remembered as the
    // last command and drops any waiting report.
    if (bytes.size() <= 2 && !bytes.empty() && bytes[0] == kAck) {
      state.report_waits = false;
      state.last_report.clear();
    } else if (m.category == Category::Command) {
      state.last_command = m.text;
      state.report_waits = false;
    }
    return;
  }
  // A reader report with text is remembered as waiting until the host acknowledges it.
  if (m.category == Category::Report && !m.text.empty()) {
    state.last_report = m.text;
    state.report_waits = true;
  }
}

}  // namespace xtool::protocol
