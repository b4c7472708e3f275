/*
 * Drives the reader's timing. The caller feeds host bytes to on_chunk and the passing of time to
 * on_time. It takes due output with take_next and confirms it with written, and asks next_deadline
 * when to call again. Host frames run through handle_command, and their answers queue in outbox_.
 * A card that meets an armed read or write becomes a report in reports_. Reports go out one at a
 * time and wait for ACK, with resends up to report_attempts. Host commands that arrive during that
 * wait are held in deferred_ until it ends.
 */
#include "engine.h"

#include <algorithm>

#include "trace.h"

namespace xsim {

Engine::Engine(ReaderState state, Timing timing, Time start)
    : state_(std::move(state)),
      timing_(timing),
      start_(start),
      last_send_(start - timing.frame_gap) {}

std::vector<std::string> Engine::take_notes() {
  std::vector<std::string> out;
  // The swap hands the notes to the caller and leaves notes_ empty.
  out.swap(notes_);
  return out;
}

void Engine::record(HostFrame frame) {
  // Control bytes count in received_count_ but not in frames_received_. The history keeps the last
  // kHistory frames and drops the oldest.
  ++received_count_;
  if (frame.kind != HostFrame::Kind::Control) ++frames_received_;
  received_.push_back(std::move(frame));
  if (received_.size() > kHistory) received_.pop_front();
}

void Engine::trace(std::string_view direction, std::span<const std::uint8_t> bytes, Time at) {
  if (trace_) note(trace_line(at - start_, direction, bytes));
}

// --- What comes from the host ---------------------------------------------------------------

void Engine::on_chunk(std::span<const std::uint8_t> chunk, Time now) {
  trace(devlink::kHostToReader, chunk, now);
  last_host_ = now - timing_.silence;  // the chunk ended that long ago
  for (Piece& piece : split_chunk(chunk)) {
    if (piece.kind == Piece::Kind::Control) {
      record({HostFrame::Kind::Control, piece.bytes, {}});
      // Control pieces count as answers to a waiting report and are handled even while commands
      // are being deferred.
      handle_control(piece.bytes[0], now);
    } else if (waiting_) {
      deferred_.push_back(std::move(piece.bytes));  // answered once the report is done with
    } else if (report_due(now)) {
      // A reader reports when it has something to report: a due report goes out before the
      // command is answered, and the command is answered once the report is acknowledged.
      deferred_.push_back(std::move(piece.bytes));
      start_report(now);
    } else {
      handle_frame(piece.bytes, now);
    }
  }
}

void Engine::handle_control(std::uint8_t code, Time now) {
  // ACK ends the wait, NAK resends or gives up, and any other code ends the wait as abandoned.
  if (!waiting_) {
    note("host sent a control answer while no report waited");
    return;
  }
  if (code == devlink::kAck) {
    ++acknowledged_;
    end_ack_wait(now);
  } else if (code == devlink::kNak) {
    resend_or_abandon(now, false);
  } else {
    note("host answered a report with DLE; report given up");
    ++abandoned_;
    end_ack_wait(now);
  }
}

void Engine::handle_frame(const Bytes& raw, Time now) {
  // The frame is recorded before the faults apply, so ignored and NAKed frames still appear under
  // show frames.
  if (bytes_behind_frame(state_.format, raw)) {
    note("bytes behind the host's frame: not seen");
    ++bytes_behind_frames_;
  }
  const std::optional<std::string> text = frame_text(state_.format, raw);
  record({text ? HostFrame::Kind::Command : HostFrame::Kind::Bad, raw, text.value_or("")});
  // ignore_ is checked before nak_, so while both are set a frame is left unanswered rather than
  // NAKed.
  if (ignore_ > 0) {
    --ignore_;
    note("fault: frame left unanswered");
    return;
  }
  if (nak_ > 0) {
    --nak_;
    note("fault: frame answered NAK");
    answer(Answer::nak(), now);
    return;
  }
  if (!text) {
    note("host frame failed its check: NAK");
    answer(Answer::nak(), now);
    return;
  }
  answer(handle_command(state_, *text), now);
  // after_command runs only for a command that was handled, after its answer is queued in the
  // current format.
  after_command(now);
}

void Engine::answer(const Answer& a, Time now) {
  switch (a.kind) {
    case Answer::Kind::None:
      return;
    case Answer::Kind::Ack:
      // Control answers use the current frame format, so after a reset they take up the new one.
      return queue_write(control_answer(devlink::kAck, state_.format), now);
    case Answer::Kind::Nak:
      return queue_write(control_answer(devlink::kNak, state_.format), now);
    case Answer::Kind::Dle:
      return queue_write(control_answer(devlink::kDle, state_.format), now);
    case Answer::Kind::Text:
      return send_frame(a.text, now);
  }
}

// A reset takes up the new frame format; the answer before it went out in the old one.
void Engine::after_command(Time now) {
  if (state_.new_operation) {
    state_.new_operation = false;
    // armed_at_ marks when the read or write was armed; card_due measures its delays from this
    // time.
    armed_at_ = now;
  }
  if (state_.reset_requested) apply_reset();
}

void Engine::apply_reset() {
  state_.reset_requested = false;
  // The frame format is rebuilt from the settings. Any armed operation, open EEPROM, IC activation
  // and queued reports are then dropped, but a report already waiting for ACK stays.
  state_.format = state_.settings.frame_format();
  if (state_.switch_to) {
    switch_protocol(*state_.switch_to);
    state_.switch_to.reset();
    note(state_.protocol == Protocol::Xerv3 ? "protocol now XERV3" : "protocol now XERV1");
  }
  state_.armed.reset();
  state_.eeprom.close();
  state_.ic.active = false;
  reports_.clear();
}

void Engine::switch_protocol(Protocol protocol) {
  state_.protocol = protocol;
  state_.eeprom.set_protocol(protocol);
  state_.armed.reset();
}

// --- What goes to the host ------------------------------------------------------------------

void Engine::queue_write(Bytes bytes, Time at, bool spaced) {
  // A later entry never becomes due before an earlier one. Queued at 10 behind an entry due at 15,
  // it is stamped 15.
  if (!outbox_.empty()) at = std::max(at, outbox_.back().at);
  outbox_.push_back({std::move(bytes), at, spaced});
}

Time Engine::due_at(const Out& out) const {
  // Unspaced entries go out at their time. A spaced entry also waits one frame gap after the last
  // send, unless the host has spoken at least host_silence after that send. With last_send_ 100,
  // frame_gap 20 and a quiet host, an entry stamped 105 leaves at 120.
  if (!out.spaced || last_host_ >= last_send_ + timing_.host_silence) return out.at;
  return std::max(out.at, last_send_ + timing_.frame_gap);
}

void Engine::send_frame(std::string_view text, Time now) {
  std::optional<Bytes> frame = frame_bytes(state_.format, text, bad_bcc_);
  // A reply that frame_bytes cannot frame is dropped, and bad_bcc_ stays set for the next frame.
  if (!frame) {
    note("reply too long for a frame; not sent");
    return;
  }
  if (bad_bcc_) note("fault: frame sent with a wrong block check");
  bad_bcc_ = false;
  if (split_ && frame->size() > 1) {
    // Both faults last for one frame only. A 7-byte frame splits into 3 bytes now and 4 bytes
    // after split_, and the second part is not spaced.
    const auto half = static_cast<long>(frame->size() / 2);
    queue_write(Bytes(frame->begin(), frame->begin() + half), now);
    queue_write(Bytes(frame->begin() + half, frame->end()), now + *split_, false);
    note("fault: frame split by a pause");
    split_.reset();
    return;
  }
  queue_write(std::move(*frame), now);
}

// Bytes a test puts on the line go out when it asks, whatever the reader sent last.
void Engine::send_raw(Bytes bytes, Time now) {
  queue_write(std::move(bytes), now, false);
}

void Engine::queue_report(std::string text, Time now) {
  reports_.push_back({std::move(text), now});
}

std::optional<Bytes> Engine::take_next(Time now) {
  // Only the front entry is considered, so one entry that is not yet due holds back the rest.
  if (outbox_.empty() || now < due_at(outbox_.front())) return std::nullopt;
  Out out = std::move(outbox_.front());
  outbox_.pop_front();
  trace(devlink::kReaderToHost, out.bytes, now);
  sent_.push_back(out.bytes);
  if (sent_.size() > kHistory) sent_.pop_front();
  // The report flag is remembered until written() confirms that the bytes reached the line.
  taken_report_ = out.report;
  return std::move(out.bytes);
}

void Engine::written(Time at) {
  last_send_ = at;
  // The ACK timeout starts only when a report's bytes have been written, not when they were
  // queued.
  if (taken_report_ && waiting_) waiting_->deadline = at + timing_.ack_timeout;
  taken_report_ = false;
}

void Engine::line_lost() {
  // Queued output and deferred commands are lost with the line, and a report waiting for ACK
  // counts as abandoned. reports_ not yet sent are kept.
  outbox_.clear();
  deferred_.clear();
  if (waiting_) {
    ++abandoned_;
    waiting_.reset();
  }
}

// --- Reports --------------------------------------------------------------------------------

std::optional<Time> Engine::card_due() const {
  if (!state_.armed) return std::nullopt;
  // A presented card is taken report_delay after arming. Otherwise the auto_card delay applies if
  // one is set.
  if (!state_.cards.empty()) return armed_at_ + timing_.report_delay;
  if (timing_.auto_card) return armed_at_ + *timing_.auto_card;
  return std::nullopt;
}

// The armed read or write meets the next card: its report goes into the queue.
void Engine::take_card(Time now) {
  // Cards are taken in the order they were presented; with none present, a sample card stands in.
  if (state_.cards.empty()) state_.cards.push_back(sample_card());  // --auto-card
  const Card card = std::move(state_.cards.front());
  state_.cards.pop_front();
  const Operation op = std::move(*state_.armed);
  state_.armed.reset();
  if (op.kind == Operation::Kind::Read) {
    queue_report(op.report_letters +
                     card_data(state_.protocol, state_.model, state_.format, op.selection, card),
                 now);
    return;
  }
  WriteStatus status;
  for (std::size_t k = 0; k < kTracks; ++k) {
    if (!op.write[k]) continue;
    const Track& t = card.tracks[k];
    // Only tracks being written get a status: a track with a read error gives its status digit and
    // any other track gives '0'.
    status[k] = t.kind == Track::Kind::Error ? t.status : '0';
  }
  state_.written = op.write;
  queue_report(op.report_letters +
                   write_results(state_.protocol, state_.model, state_.format.separator, status),
               now);
}

// The ACK wait of a report's send starts when the send has reached the line (written()).
void Engine::start_report(Time now) {
  Report r = std::move(reports_.front());
  reports_.pop_front();
  send_frame(r.text, now);
  // report_start and report_due both need an empty outbox, so the last entry here belongs to this
  // report. For a split frame it is the second half, so the timeout starts when the whole frame is
  // out.
  if (!outbox_.empty()) outbox_.back().report = true;
  // The deadline stays at Time::max until written() sets it, so the wait cannot time out while the
  // report is still queued.
  waiting_ = AckWait{std::move(r.text), 1, Time::max()};
}

void Engine::resend_or_abandon(Time now, bool late) {
  // sends starts at 1, so with report_attempts 3 a report is resent at most twice before it is
  // given up.
  if (waiting_->sends >= timing_.report_attempts) {
    note("report not acknowledged; given up");
    ++abandoned_;
    return end_ack_wait(now);
  }
  // late is true only on a timeout from on_time; a NAK passes false.
  if (late) ++late_resends_;
  ++waiting_->sends;
  send_frame(waiting_->text, now);
  if (!outbox_.empty()) outbox_.back().report = true;
  waiting_->deadline = Time::max();
}

// The report is done with: the host frames that came meanwhile are answered now.
void Engine::end_ack_wait(Time now) {
  waiting_.reset();
  // Frames are answered in arrival order, and the loop stops if waiting_ is set again.
  while (!deferred_.empty() && !waiting_) {
    const Bytes raw = std::move(deferred_.front());
    deferred_.pop_front();
    handle_frame(raw, now);
  }
}

bool Engine::report_due(Time now) const {
  // Unlike report_start, this check ignores the frame gap and host activity. A command that
  // arrives once a report is due sends the report first.
  return !reports_.empty() && outbox_.empty() && now >= reports_.front().not_before;
}

// No report starts while one waits for its ACK, host bytes are arriving or something else is on
// its way out; otherwise the first one starts at its time, a frame gap after the reader's last
// frame.
std::optional<Time> Engine::report_start(bool host_busy) const {
  if (waiting_ || host_busy || reports_.empty() || !outbox_.empty()) return std::nullopt;
  return std::max(reports_.front().not_before, last_send_ + timing_.frame_gap);
}

void Engine::on_time(Time now, bool host_busy) {
  // Order matters here: a card taken on this call can have its report start on the same call when
  // nothing else is pending.
  if (waiting_ && now >= waiting_->deadline) resend_or_abandon(now, true);
  if (const auto due = card_due(); due && now >= *due) take_card(now);
  if (const auto start = report_start(host_busy); start && now >= *start) start_report(now);
}

std::optional<Time> Engine::next_deadline(bool host_busy) const {
  std::optional<Time> next;
  auto consider = [&](Time t) { next = next ? std::min(*next, t) : t; };
  // The earliest of the pending times is returned; no value means nothing is scheduled.
  if (!outbox_.empty()) consider(due_at(outbox_.front()));
  if (waiting_ && waiting_->deadline != Time::max()) consider(waiting_->deadline);
  if (const auto due = card_due()) consider(*due);
  if (const auto start = report_start(host_busy)) consider(*start);
  return next;
}

}  // namespace xsim
