// What the link does with received bytes, without threads or a port: it collects them, takes the
// unit when the line has gone silent, checks it (taking apart frames that arrived together),
// classifies each frame, and either hands it to the command that waits or decodes it as an
// unasked report (acknowledging it through `Writer`). The link runs it under its lock; the fuzz
// targets drive it directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "frame_format.h"
#include "reply.h"
#include "store.h"
#include "unit_pieces.h"

namespace devlink {

class FrameEngine {
 public:
  // Writes raw bytes to the reader (acknowledgements); its result is not needed.
  using Writer = std::function<void(std::span<const std::uint8_t>)>;
  // Result of decoding a NAK: the transaction sends the frame again.
  static constexpr int kNakResult = -1000;

  FrameEngine(const LinkProfile& profile, Store& store, const FrameFormat& format, Writer writer)
      : profile_(profile), store_(store), format_(format), writer_(std::move(writer)) {}

  // Adds received bytes; bytes beyond the unit buffer are dropped and fail the unit. Returns true
  // when they are the first bytes of a unit (the silence after them is to be timed).
  bool append(std::span<const std::uint8_t> bytes);
  // The line has been silent since the last byte: take the unit. Afterwards the receive buffer is
  // empty, so the bytes that follow start a new unit, whatever became of this one.
  void complete();

  // A command starts waiting under `request` (0: none waits any more).
  void begin_wait(int request);
  // Its answer has been classified and waits to be decoded.
  bool answered() const { return answered_; }
  // Decodes the answer for the command that waited under `request` into out (out_size bytes).
  int decode_answer(int request, char* out, std::size_t out_size);
  // Empties the receive state and ends the wait.
  void reset();

  bool frame_pending() const { return frame_pending_; }
  // How the unit received so far would be taken apart (false: taken as one frame or control
  // answer). A binary reply that passes whole stays whole.
  bool cut(UnitPieces& pieces) const;
  // The bytes collected since the unit began (for the wire trace).
  std::span<const std::uint8_t> received() const { return {rx_.data(), rx_count_}; }
  // How many answers that belong to other commands were passed over, and how many reports were
  // dropped as resends within their unit (for the wire trace).
  std::size_t passed_over() const { return passed_over_; }
  std::size_t resends_dropped() const { return resends_dropped_; }

 private:
  void clear_unit();
  void deliver(ReplyKind kind, const ReplyRule* rule, std::span<const std::uint8_t> text);
  void take_unit(std::span<const std::uint8_t> rx);
  void take_pieces(std::span<const std::uint8_t> rx);
  // One frame's text, as if it had arrived alone.
  void take_text(std::span<const std::uint8_t> text);
  void take_control(std::uint8_t byte);
  int decode(std::span<const std::uint8_t> text, ReplyKind kind, const ReplyRule* rule,
             int request, char* out, std::size_t out_size);
  void acknowledge_report();

  const LinkProfile& profile_;
  Store& store_;
  const FrameFormat& format_;
  Writer writer_;

  std::array<std::uint8_t, kReceiveUnitSize> rx_{};
  std::size_t rx_count_ = 0;
  bool overflow_ = false;       // bytes were dropped: the unit fails its check
  bool frame_pending_ = false;  // a unit is being received
  UnitPieces pieces_;
  int pending_ = 0;             // request code of the waiting command, 0 when none
  bool answered_ = false;
  ReplyKind answer_kind_ = ReplyKind::None;
  const ReplyRule* answer_rule_ = nullptr;
  // The answer's text, apart from the unit, so that a report taken after it in the same unit
  // leaves it alone until the command decodes it.
  std::array<std::uint8_t, kFrameBufferSize + 1> answer_text_{};
  std::size_t answer_length_ = 0;
  std::size_t passed_over_ = 0;
  std::size_t resends_dropped_ = 0;
};

}  // namespace devlink
