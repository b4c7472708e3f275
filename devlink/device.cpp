/*
 * Implements the device calls of the port's lifetime: opening a numbered COM port, changing its
 * line settings and frame format, reading and driving modem lines, closing it, and handing out
 * what the link has stored (status, reports, card results, track data, data blocks). The calls
 * that change the port hold api_mu_ and check open_; the getters check open_ only and reach the
 * shared Store through link_.with_state. Until port_open succeeds, every call but port_open
 * returns kNoPort. port_close stops the link before closing the port and releases the lock last.
 */
#include "device.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "command_shapes.h"
#include "eeprom.h"

namespace devlink {

namespace {

// Parses the port argument: one to three decimal digits. Returns 0 with the number, or the
// argument error.
int parse_port(const char* port, unsigned& number) {
  if (port == nullptr) return kNullArg;
  // strnlen reads at most four characters, so a length of four stands for any longer argument:
  // "061" gives 61, while "1234" and "" give kBadLength.
  const std::size_t len = ::strnlen(port, 4);
  if (len == 0 || len > 3) return kBadLength;
  number = 0;
  for (std::size_t i = 0; i < len; ++i) {
    if (port[i] < '0' || port[i] > '9') return kBadValue;
    number = number * 10 + static_cast<unsigned>(port[i] - '0');
  }
  return kOk;
}

// One character argument of rs_CommSettings: null 900, not one character 901, else its index in
// `allowed` (or 902 when it is not there) through `index`.
int pick(const char* arg, std::string_view allowed, int& index) {
  if (const int r = check_choice(arg, allowed); r != kOk) return r;
  // check_choice has already passed, so arg is one character found in allowed and find cannot
  // miss: pick("2", "0123") sets index 2.
  index = static_cast<int>(allowed.find(arg[0]));
  return kOk;
}

// A mode argument of rs_CommFormat_Set: its first character's low four bits.
int mode_of(const char* arg, std::uint8_t& mode) {
  if (arg == nullptr) return kNullArg;
  if (arg[0] == '\0') return kBadLength;
  // Only the low nibble counts, so '3' (0x33) gives mode 3 and 'A' (0x41) gives mode 1.
  mode = static_cast<std::uint8_t>(arg[0] & 0x0F);
  return kOk;
}

// A user character argument: exactly two upper-case hexadecimal digits.
int user_char_of(const char* arg, std::uint8_t& value) {
  if (const int r = check_length(arg, 2); r != kOk) return r;
  const int v =
      parse_hex_pair(static_cast<std::uint8_t>(arg[0]), static_cast<std::uint8_t>(arg[1]));
  if (v < 0) return kBadValue;
  value = static_cast<std::uint8_t>(v);
  return kOk;
}

}  // namespace

int Device::port_open(const char* port) {
  std::lock_guard api(api_mu_);
  // A second open in this process gives the same kPortBusy as a lock held elsewhere.
  if (open_.load()) return kPortBusy;
  unsigned number = 0;
  if (const int r = parse_port(port, number); r != kOk) return r;
  // The lock is taken before any state is reset, and every later failure releases it again.
  if (!lock_.acquire()) return kPortBusy;
  link_.with_state([](Store& s, FrameFormat&) { s.reset_for_open(); });
  link_.reset();
  settings_ = LineSettings{};
  settings_.data_bits = profile_.default_data_bits;
  const std::string path = com_device_path(number);
  WireTrace& trace = link_.trace();
  // The trace is opened before the port is started, so a failed open is noted in it before the
  // trace is closed.
  trace.open_from_environment(library_name());
  if (trace.on())
    trace.note(std::string(library_name()) + " rs_PortOpen COM" + std::to_string(number) + " (" +
               path + ")");
  const int result = start_port(path);
  if (result != kOk) {
    if (trace.on()) trace.note("rs_PortOpen failed: " + std::to_string(result));
    trace.close();
    lock_.release();
    return result;
  }
  // open_ is set only once the link runs, because the getters take no api_mu_ and rely on open_
  // alone.
  open_.store(true);
  return kOk;
}

int Device::start_port(const std::string& path) {
  // A nonzero open error e is returned as kOpenFailedBase + e, so the caller can recover e.
  if (const int e = port_.open(path); e != 0) return kOpenFailedBase + e;
  if (port_.apply(settings_) != 0) {
    port_.close();
    return kNoPort;
  }
  port_.request_low_latency();
  // Stale bytes are purged before DTR and RTS are raised and the link starts reading.
  port_.purge();
  port_.drive_line(ModemLine::Dtr, true);
  port_.drive_line(ModemLine::Rts, true);
  if (!link_.start(port_, settings_.baud)) {
    port_.close();
    return kNoPort;
  }
  return kOk;
}

int Device::port_close() {
  std::lock_guard api(api_mu_);
  if (!open_.load()) return kNoPort;
  // open_ is cleared first, so a getter that runs while the link stops returns kNoPort.
  open_.store(false);
  link_.stop();
  port_.drive_line(ModemLine::Dtr, false);
  port_.purge();
  port_.close();
  if (link_.trace().on()) link_.trace().note("rs_PortClose");
  link_.trace().close();
  lock_.release();
  return kOk;
}

int Device::comm_settings(const char* baud, const char* data_bits, const char* parity,
                          const char* stop_bits) {
  std::lock_guard api(api_mu_);
  if (!open_.load()) return kNoPort;
  static constexpr std::uint32_t kBauds[] = {4800, 9600, 19200, 38400};
  static constexpr std::uint8_t kParities[] = {0, 2, 1};  // none, even, odd
  int i = 0;
  // Each argument is an index into the tables: baud "2" gives 19200, data bits "0" gives 7, parity
  // "1" gives even (2), and stop bits "1" gives 2.
  if (const int r = pick(baud, "0123", i); r != kOk) return r;
  settings_.baud = kBauds[i];
  if (const int r = pick(data_bits, "01", i); r != kOk) return r;
  settings_.data_bits = i == 0 ? 7 : 8;
  if (const int r = pick(parity, "012", i); r != kOk) return r;
  settings_.parity = kParities[i];
  if (const int r = pick(stop_bits, "01", i); r != kOk) return r;
  settings_.stop_bits = i == 0 ? 0 : 2;
  const int result = port_.apply(settings_) == 0 ? kOk : kNoPort;
  port_.purge();
  link_.set_baud(settings_.baud);
  return result;
}

int Device::comm_format(const char* start_mode, const char* end_mode, const char* bcc_mode,
                        const char* separator_mode, const char* user_start, const char* user_end,
                        const char* user_separator) {
  std::lock_guard api(api_mu_);
  if (!open_.load()) return kNoPort;
  std::uint8_t sm = 0, em = 0, bm = 0, um = 0, sc = 0, ec = 0, uc = 0;
  // All seven arguments are parsed first. The first error in argument order is returned, and the
  // frame format changes only when all seven pass.
  for (const int r : {mode_of(start_mode, sm), mode_of(end_mode, em), mode_of(bcc_mode, bm),
                      mode_of(separator_mode, um), user_char_of(user_start, sc),
                      user_char_of(user_end, ec), user_char_of(user_separator, uc)})
    if (r != kOk) return r;
  if (em > 5) em = 4;  // end modes above 5 send ETX: they are end mode 4
  const int result = link_.with_state([&](Store&, FrameFormat& f) {
    f.set_start(sm, sc);
    f.set_end(em, ec);
    f.set_separator(um, uc);
    f.set_bcc(bm);
    return kOk;
  });
  // The trace says how frames are made from here on, so that a reader of the trace can take
  // them apart: the four modes and the three user codes in hex, as the export takes them.
  if (link_.trace().on()) {
    std::string note = "rs_CommFormat_Set";
    for (const std::uint8_t m : {sm, em, bm, um}) {
      note += ' ';
      note += std::to_string(m);
    }
    for (const std::uint8_t c : {sc, ec, uc}) {
      const auto hex = hex_pair(c);
      note += ' ';
      note += static_cast<char>(hex[0]);
      note += static_cast<char>(hex[1]);
    }
    link_.trace().note(note);
  }
  return result;
}

int Device::modem_line(ModemLine line) {
  std::lock_guard api(api_mu_);
  if (!open_.load()) return kNoPort;
  return port_.line_state(line);
}

int Device::drive_rts(bool on) {
  std::lock_guard api(api_mu_);
  if (!open_.load()) return kNoPort;
  return port_.drive_line(ModemLine::Rts, on);
}

// No api_mu_ is taken here, so a status read does not wait behind another call that holds it.
int Device::get_status(std::int32_t* status) {
  if (!open_.load()) return kNoPort;
  if (status == nullptr) return kNullArg;
  return link_.with_state([&](Store& s, FrameFormat&) {
    *status = static_cast<std::int32_t>(s.status);
    return kOk;
  });
}

// A frame being received completes 100 ms after its last byte; half a second covers it with room
// and still returns when a failed frame stays pending.
inline constexpr std::chrono::milliseconds kReportWaitBound{500};

int Device::get_reports(bool errors, std::int32_t* v1, std::int32_t* v2, std::int32_t* v3) {
  if (!open_.load()) return kNoPort;
  if (v1 == nullptr || v2 == nullptr || v3 == nullptr) return kNullArg;
  // Only XERV3 waits, up to kReportWaitBound, for a frame in progress, so that a report it carries
  // is counted; XERV1 reads the slots at once.
  if (profile_.protocol == Protocol::Xerv3) link_.wait_until_no_frame(kReportWaitBound);
  return link_.with_state([&](Store& s, FrameFormat&) {
    auto& slots = errors ? s.errors : s.events;
    *v1 = slots[0];
    *v2 = slots[1];
    *v3 = slots[2];
    // Each read clears the three slots and the matching status bit, so a report is handed out once
    // only.
    slots = {};
    s.status &= ~(errors ? kStatusError : kStatusEvent);
    return kOk;
  });
}

int Device::get_card_result(std::int32_t* const results[4], std::int32_t* const lengths[4]) {
  if (!open_.load()) return kNoPort;
  for (int k = 0; k < 4; ++k)
    if (results[k] == nullptr || lengths[k] == nullptr) return kNullArg;
  return link_.with_state([&](Store& s, FrameFormat&) {
    for (int k = 0; k < 4; ++k) {
      *results[k] = s.card.result[k];
      *lengths[k] = s.card.length[k];
    }
    // Results and requests are cleared here, but the track lengths and data stay for get_track.
    s.card.result = {};
    s.card.request = {};
    s.status &= ~(kStatusCardData | kStatusWriteResult);
    return kOk;
  });
}

int Device::get_track(int track, std::int32_t* length, char* buffer) {
  if (!open_.load()) return kNoPort;
  if (length == nullptr || buffer == nullptr) return kNullArg;
  return link_.with_state([&](Store& s, FrameFormat&) {
    // track is 1-based: track 1 reads slot 0.
    const std::size_t k = static_cast<std::size_t>(track - 1);
    // The length is capped at kTrackDataMax, and buffer must hold n + 1 bytes for the terminator.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(s.card.length[k]), kTrackDataMax);
    *length = static_cast<std::int32_t>(n);
    std::memcpy(buffer, s.card.data[k].data(), n);
    buffer[n] = '\0';
    // The stored track is zeroed and its length reset, so a second call returns length 0 and an
    // empty string.
    std::memset(s.card.data[k].data(), 0, n + 1);
    s.card.length[k] = 0;
    return kOk;
  });
}

int Device::get_data_block(std::int32_t* length, char* buffer) {
  if (!open_.load()) return kNoPort;
  if (length == nullptr || buffer == nullptr) return kNullArg;
  return link_.with_state([&](Store& s, FrameFormat&) {
    DataBlock& block = s.block;
    *length = block.length;
    // An empty block leaves buffer untouched and reports length 0.
    if (block.length == 0) return kOk;
    // The copy is clamped to the block's size: a length of 40 copies 40 bytes and puts the
    // terminator at buffer[40].
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int32_t>(block.length, 0, static_cast<std::int32_t>(kDataBlockSize)));
    std::memcpy(buffer, block.data.data(), n);
    buffer[n] = '\0';
    block.data.fill('\0');
    block.length = 0;
    return kOk;
  });
}

int Device::read_eeprom(const Command& read, const char* address, char* out) {
  // A null out becomes a command that fails with kNullArg, so the error takes send's own path.
  // eeprom_read_size(address) gives the size of the answer send expects.
  return send(out == nullptr ? Command::fail(kNullArg) : read, out, eeprom_read_size(address));
}

}  // namespace devlink
