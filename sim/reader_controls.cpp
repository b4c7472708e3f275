// The virtual reader's control, fault and state methods: each takes the reader's lock, and those
// that give the reader's thread something to do wake it.
#include <cstdio>

#include "virtual_reader.h"

namespace xsim {

namespace {

// Folds any code into 0..99 so a report always carries two digits: 7 gives "07", 123 gives "23",
// and -1 gives ((-1) + 100) % 100 = 99, so "99"; four bytes hold the two digits and the
// terminator.
std::string two_digits(int code) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", ((code % 100) + 100) % 100);
  return text;
}

}  // namespace

// --- Control ----------------------------------------------------------------------------------

void VirtualReader::present_card(Card card) {
  // The waker is built before the lock guard, so it is destroyed after the guard: the lock is
  // already released when the waker goes out of scope.
  const Waker w{this};
  std::lock_guard lock(mu_);
  engine_.present_card(std::move(card));
}

void VirtualReader::remove_cards() {
  const Waker w{this};
  std::lock_guard lock(mu_);
  engine_.remove_cards();
}

// Replaces any inserted card; the new card counts as not activated until the host activates it
// again.
void VirtualReader::insert_ic(IcCard card) {
  std::lock_guard lock(mu_);
  engine_.state().ic.card = std::move(card);
  engine_.state().ic.active = false;
}

void VirtualReader::remove_ic() {
  std::lock_guard lock(mu_);
  engine_.state().ic.card.reset();
  engine_.state().ic.active = false;
}

// Only XERV3 has event reports: under XERV1 nothing is queued and the caller gets false. Code 5
// queues "AE05", which the engine sends and resends until the host ACKs it or it is given up.
bool VirtualReader::send_event(int code) {
  const Waker w{this};
  std::lock_guard lock(mu_);
  if (engine_.state().protocol != Protocol::Xerv3) return false;
  engine_.queue_report("AE" + two_digits(code), Clock::now());
  return true;
}

// As send_event, with "DH" reports: code 12 queues "DH12", and under XERV1 nothing is queued.
bool VirtualReader::send_error(int code) {
  const Waker w{this};
  std::lock_guard lock(mu_);
  if (engine_.state().protocol != Protocol::Xerv3) return false;
  engine_.queue_report("DH" + two_digits(code), Clock::now());
  return true;
}

void VirtualReader::set_model(std::uint32_t model) {
  std::lock_guard lock(mu_);
  engine_.state().model = model;
}

// Only the length is checked, before the lock is taken; the characters are stored as given.
bool VirtualReader::set_dip_switches(std::string_view eight) {
  if (eight.size() != kDipSwitches) return false;
  std::lock_guard lock(mu_);
  engine_.state().dip_switches = eight;
  return true;
}

// Unlike the start options, which pad or cut the version to 16 characters, this takes only exactly
// 16 and refuses anything else.
bool VirtualReader::set_version(std::string_view text) {
  if (text.size() != kVersionLength) return false;
  std::lock_guard lock(mu_);
  engine_.state().version = text;
  return true;
}

// The EEPROM image decides whether the address is good; the result is its answer.
bool VirtualReader::set_eeprom(std::string_view address, std::uint8_t value) {
  std::lock_guard lock(mu_);
  return engine_.state().eeprom.set_byte(address, value);
}

// Letters resolve to a setting name: "SJ" takes the first parameter character into the name ("SJ"
// with "1..." gives "SJ1"), then XERV3 names are tried before XERV1 ones. All of `params` is still
// passed to set. Unknown letters, "SJ" without parameters, or a value the settings refuse all give
// false.
bool VirtualReader::set_setting(std::string_view letters, std::string_view params) {
  std::lock_guard lock(mu_);
  std::optional<std::string> name;
  if (letters == "SJ") {
    if (params.empty()) return false;
    name = std::string("SJ") + params[0];
  } else if (auto n = Settings::name_for(Protocol::Xerv3, letters)) {
    name = std::string(*n);
  } else if (auto n1 = Settings::name_for(Protocol::Xerv1, letters)) {
    name = std::string(*n1);
  }
  return name && engine_.state().settings.set(*name, params) == SetResult::Ok;
}

void VirtualReader::switch_protocol(Protocol protocol) {
  std::lock_guard lock(mu_);
  engine_.switch_protocol(protocol);
}

void VirtualReader::set_trace(bool on) {
  std::lock_guard lock(mu_);
  engine_.set_trace(on);
}

// --- Faults -----------------------------------------------------------------------------------

void VirtualReader::nak_next(int n) {
  std::lock_guard lock(mu_);
  engine_.nak_next(n);
}

void VirtualReader::ignore_next(int n) {
  std::lock_guard lock(mu_);
  engine_.ignore_next(n);
}

void VirtualReader::send_garbage(Bytes bytes) {
  const Waker w{this};
  std::lock_guard lock(mu_);
  engine_.send_raw(std::move(bytes), Clock::now());
}

void VirtualReader::bad_bcc_next() {
  std::lock_guard lock(mu_);
  engine_.bad_bcc_next();
}

void VirtualReader::split_next(milliseconds pause) {
  std::lock_guard lock(mu_);
  engine_.split_next(pause);
}

void VirtualReader::hang_up(std::optional<milliseconds> back_after) {
  std::unique_lock lock(mu_);
  // Without a running thread nothing would clear the request, and the wait below would never end.
  if (!running_) return;
  hang_up_requested_ = true;
  // A reconnect planned earlier is dropped; with `back_after` the line comes back that long after
  // now.
  reconnect_at_.reset();
  if (back_after) reconnect_at_ = Clock::now() + *back_after;
  wake();
  changed_.wait(lock, [&] { return !hang_up_requested_ || !running_; });
}

// Asks the reader's thread to reopen the line at once and waits until it has tried (it clears
// reconnect_at_ whether the open works or not) or the reader stopped. An open line is reopened
// too, and what was on its way is lost.
void VirtualReader::reconnect() {
  std::unique_lock lock(mu_);
  if (!running_) return;
  reconnect_at_ = Clock::now();
  wake();
  changed_.wait(lock, [&] { return !reconnect_at_ || !running_; });
}

bool VirtualReader::connected() const {
  std::lock_guard lock(mu_);
  return port_.is_open();
}

// --- State ------------------------------------------------------------------------------------

Protocol VirtualReader::protocol() const {
  std::lock_guard lock(mu_);
  return engine_.state().protocol;
}

std::uint32_t VirtualReader::model() const {
  std::lock_guard lock(mu_);
  return engine_.state().model;
}

std::optional<std::string> VirtualReader::setting(std::string_view name) const {
  std::lock_guard lock(mu_);
  return engine_.state().settings.value(name);
}

std::vector<std::pair<std::string, std::string>> VirtualReader::settings() const {
  std::lock_guard lock(mu_);
  return engine_.state().settings.all();
}

std::array<std::uint8_t, kEepromSize> VirtualReader::eeprom() const {
  std::lock_guard lock(mu_);
  return engine_.state().eeprom.bytes();
}

devlink::FrameFormat VirtualReader::frame_format() const {
  std::lock_guard lock(mu_);
  return engine_.state().format;
}

std::vector<HostFrame> VirtualReader::received() const {
  std::lock_guard lock(mu_);
  return engine_.received();
}

std::vector<Bytes> VirtualReader::sent() const {
  std::lock_guard lock(mu_);
  return engine_.sent();
}

int VirtualReader::acknowledged_reports() const {
  std::lock_guard lock(mu_);
  return engine_.acknowledged_reports();
}

int VirtualReader::late_resends() const {
  std::lock_guard lock(mu_);
  return engine_.late_resends();
}

int VirtualReader::bytes_behind_frames() const {
  std::lock_guard lock(mu_);
  return engine_.bytes_behind_frames();
}

int VirtualReader::abandoned_reports() const {
  std::lock_guard lock(mu_);
  return engine_.abandoned_reports();
}

// Counts control answers as well as frames, from the start; the reader's thread notifies every
// turn, so the count is rechecked at least once per loop. Returns false on timeout.
bool VirtualReader::wait_received(std::size_t count, milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return engine_.received_count() >= count; });
}

std::size_t VirtualReader::frames_received() const {
  std::lock_guard lock(mu_);
  return engine_.frames_received();
}

// As wait_received, but control answers from the host do not count.
bool VirtualReader::wait_frames(std::size_t count, milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return engine_.frames_received() >= count; });
}

// True once nothing is queued, no report is waiting and none waits for an ACK.
bool VirtualReader::wait_idle(milliseconds timeout) const {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return engine_.idle(); });
}

}  // namespace xsim
