#include "frame_engine.h"

#include <algorithm>
#include <cstring>

#include "reports.h"
#include "result.h"

namespace devlink {

namespace {

bool is_report(ReplyKind kind) {
  return kind == ReplyKind::CardData || kind == ReplyKind::WriteResult ||
         kind == ReplyKind::Event || kind == ReplyKind::Error;
}

}  // namespace

bool FrameEngine::append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return false;
  const std::size_t n = std::min(rx_.size() - rx_count_, bytes.size());
  std::memcpy(rx_.data() + rx_count_, bytes.data(), n);
  rx_count_ += n;
  if (n < bytes.size()) overflow_ = true;
  if (frame_pending_) return false;
  frame_pending_ = true;
  return true;
}

void FrameEngine::begin_wait(int request) {
  pending_ = request;
  answered_ = false;
  answer_kind_ = ReplyKind::None;
  answer_rule_ = nullptr;
  answer_length_ = 0;
}

void FrameEngine::clear_unit() {
  rx_count_ = 0;
  rx_[0] = 0;
  overflow_ = false;
  frame_pending_ = false;
}

void FrameEngine::reset() {
  clear_unit();
  begin_wait(0);
}

void FrameEngine::deliver(ReplyKind kind, const ReplyRule* rule,
                          std::span<const std::uint8_t> text) {
  answered_ = true;
  answer_kind_ = kind;
  answer_rule_ = rule;
  answer_length_ = std::min(text.size(), kFrameBufferSize);
  if (answer_length_ > 0) std::memcpy(answer_text_.data(), text.data(), answer_length_);
  answer_text_[answer_length_] = 0;
}

bool FrameEngine::cut(UnitPieces& pieces) const {
  pieces.count = 0;
  if (overflow_) return false;
  const std::span<const std::uint8_t> rx{rx_.data(), rx_count_};
  bool binary = false;
  if (rx.size() <= kFrameBufferSize) {
    const FrameResult whole = check_frame(format_, rx, false);
    if (whole.check == FrameCheck::Text) {
      const ReplyRule* rule = classify_text(profile_, rx.subspan(whole.text_begin, whole.text_length));
      binary = rule != nullptr && rule->binary;
    }
  }
  return cut_unit(format_, rx, pieces, binary);
}

void FrameEngine::complete() {
  if (rx_count_ == 0) return clear_unit();
  const std::span<const std::uint8_t> rx{rx_.data(), rx_count_};
  if (cut(pieces_))
    take_pieces(rx);
  else
    take_unit(rx);
  clear_unit();
}

// The unit as one frame or one control answer, as the link takes every unit that cannot be cut.
void FrameEngine::take_unit(std::span<const std::uint8_t> rx) {
  const bool two_byte = profile_.two_byte_control_request != 0 &&
                        pending_ == profile_.two_byte_control_request;
  FrameResult fr;  // a failed check unless it is made
  if (!overflow_ && rx.size() <= kFrameBufferSize) fr = check_frame(format_, rx, two_byte);
  switch (fr.check) {
    case FrameCheck::Control: return take_control(fr.control_byte);
    case FrameCheck::NoStart:
      // XERV3 discards it, and a waiting command loses its claim on the answer (it ends with a
      // time-out); XERV1 goes on waiting.
      if (!profile_.keep_frame_without_start && !answered_) begin_wait(0);
      return;
    case FrameCheck::BadFrame:
      // Dropped; a waiting command goes on waiting, and the bytes that follow (a resend) are a
      // new unit.
      return;
    case FrameCheck::Text: return take_text(rx.subspan(fr.text_begin, fr.text_length));
  }
}

// Frames and control answers that arrived together, in order, each as if it had come alone: the
// first frame that answers the waiting command is its answer, and every report is stored and
// acknowledged. Control answers that a frame of the unit answers after are late answers of
// earlier commands; otherwise the last one answers the waiting command (a read's ACK in front of
// the card report that followed it). A report that stands again right after itself in the unit is
// the reader's resend (it sends the next report only once one is acknowledged, and the host sent
// nothing in between): it is taken once.
void FrameEngine::take_pieces(std::span<const std::uint8_t> rx) {
  std::optional<std::uint8_t> control;
  std::span<const std::uint8_t> last_report;
  for (const UnitPiece& piece : pieces_.view()) {
    const auto bytes = rx.subspan(piece.begin, piece.length);
    if (piece.control) {
      control = bytes[0];
      continue;
    }
    const FrameResult fr = check_frame(format_, bytes, false);
    if (fr.check != FrameCheck::Text) continue;
    const auto text = bytes.subspan(fr.text_begin, fr.text_length);
    const ReplyRule* rule = classify_text(profile_, text);
    if (rule != nullptr && is_report(rule->kind)) {
      if (std::ranges::equal(text, last_report)) {
        ++resends_dropped_;
        continue;
      }
      last_report = text;
    }
    take_text(text);
  }
  if (control) take_control(*control);
}

void FrameEngine::take_control(std::uint8_t byte) {
  // An unasked control byte answers nothing and is dropped.
  if (pending_ != 0 && !answered_) deliver(classify_control(byte), nullptr, {});
}

void FrameEngine::take_text(std::span<const std::uint8_t> text) {
  const ReplyRule* rule = classify_text(profile_, text);
  const ReplyKind kind = rule != nullptr ? rule->kind : ReplyKind::Unknown;
  if (pending_ != 0 && !answered_) {
    if (answers_command(profile_, rule, pending_)) return deliver(kind, rule, text);
    if (!is_report(kind)) {
      // Another command's answer, come late: the waiting command goes on waiting for its own.
      ++passed_over_;
      return;
    }
  }
  decode(text, kind, rule, 0, nullptr, 0);
}

int FrameEngine::decode_answer(int request, char* out, std::size_t out_size) {
  if (!answered_) return kTimeout;
  return decode({answer_text_.data(), answer_length_}, answer_kind_, answer_rule_, request, out,
                out_size);
}

void FrameEngine::acknowledge_report() {
  static constexpr std::uint8_t kAckCr[2] = {kAck, kCr};
  writer_({kAckCr, format_.bcc_mode == 2 ? 2u : 1u});
}

int FrameEngine::decode(std::span<const std::uint8_t> text, ReplyKind kind, const ReplyRule* rule,
                        int request, char* out, std::size_t out_size) {
  const std::size_t data_at = std::min(report_data_offset(profile_), text.size());
  switch (kind) {
    case ReplyKind::None:
    case ReplyKind::Unknown: return kUnknownReply;
    case ReplyKind::Ack: return kOk;
    case ReplyKind::Dle: return profile_.dle_is_error ? kDleAnswer : kOk;
    case ReplyKind::Nak: return kNakResult;
    case ReplyKind::Ng: return text.size() < 5 ? kUnknownReply : ng_code(text);
    case ReplyKind::CardData:
      acknowledge_report();  // before the split
      store_card_data(store_, profile_.protocol, format_, text.subspan(data_at));
      return kOk;
    case ReplyKind::WriteResult:
      store_write_result(store_, profile_.protocol, format_, text.subspan(data_at));
      acknowledge_report();  // after the results are stored
      return kOk;
    case ReplyKind::Event:
    case ReplyKind::Error: {
      const auto digits = text.subspan(std::min<std::size_t>(2, text.size()));
      if (kind == ReplyKind::Event)
        store_event(store_, digits);
      else
        store_error(store_, digits);
      static constexpr std::uint8_t kAckOnly[1] = {kAck};
      writer_(kAckOnly);
      return kOk;
    }
    case ReplyKind::Data:
      if (rule == nullptr || rule->decode == nullptr) return kUnknownReply;
      return rule->decode(ReplyEnv{text, request, out, store_, out == nullptr ? 0 : out_size});
  }
  return kUnknownReply;
}

}  // namespace devlink
