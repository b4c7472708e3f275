// What the reader tells about itself: version, dip, protocol (read or changed) and eeprom.
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "commands.h"
#include "reader_eeprom.h"
#include "readout_json.h"

namespace xctl {

namespace xs = xtool::settings;

namespace {

// A reply of a fixed-size export: its text, or the exit status after saying why not.
int fixed_reply(Session& s, int32_t (xtool::Dispatch::*call)(char*), const char* name,
                std::size_t size, std::string& text) {
  // The size includes room for the terminator: 16 + 1 for the version and 8 + 1 for the switches.
  std::vector<char> out(size, '\0');
  if (const int32_t r = (s.d().*call)(out.data()); r != 0) return s.failed(name, r);
  // Forces a terminator so that a reply filling the whole buffer still ends; text takes everything
  // up to the first zero byte.
  out.back() = '\0';
  text = out.data();
  return kDone;
}

int read_protocol(const Context& ctx, Session& s) {
  // Reads just the protocol byte; e.hex[0] holds its two hex digits.
  const xs::EepromRead e = xs::read_eeprom(s.d(), std::array{xs::kProtocolByteAddress});
  if (e.result != 0) return s.failed(e.failed, e.result);
  const std::string& byte = e.hex.at(0);
  ctx.out.document(
      Json{{"reader_protocol", std::string(xs::protocol_name(xs::protocol_of_byte(byte)))},
           {"protocol_byte", byte}});
  return kDone;
}

// The first exchange of the tool's protocol change, in the protocol the port is open with: a
// status check under XERV3, a data return check under XERV1. It proves that the reader speaks it.
int32_t check_link(Session& s) {
  // Returns the library's result, where 0 means the reader answered in the port's protocol.
  if (s.protocol() == xs::Protocol::Xerv3) {
    std::array<char, 12 + 1> out{};
    return s.d().Xerv3_StatusCheck(xtool::ToCString("C").get(), out.data());
  }
  return s.d().Xerv1_DataReturn(xtool::ToCString("0123456789").get());
}

int change_protocol(const Context& ctx, Session& s, xs::Protocol target) {
  const std::string name(xs::protocol_name(target));
  // Nothing is changed unless the reader first answers in the protocol the port is open with.
  if (const int32_t r = check_link(s); r != 0) {
    return s.failed(s.protocol() == xs::Protocol::Xerv3 ? "StatusCheck" : "DataReturn", r);
  }
  const bool change = target != s.protocol();
  if (change) {
    // The change goes out through the library of the protocol the reader speaks now.
    const int selector = s.protocol() == xs::Protocol::Xerv3 ? 0 : 1;
    if (const int32_t r = s.d().ProtocolChange(selector); r != 0)
      return s.failed("ProtocolChange", r);
    // The note gives 7 data bits for an XERV1 port and 8 for XERV3.
    ctx.out.note("the reader now speaks " + name + ": give --protocol " + name +
                 " from now on (an " + name + " port opens with " +
                 (target == xs::Protocol::Xerv1 ? "7" : "8") + " data bits)");
  } else {
    ctx.out.note("the reader already speaks " + name + "; nothing changed");
  }
  // "changed" is false when the reader already spoke the target protocol.
  ctx.out.document(Json{{"reader_protocol", name}, {"changed", change}});
  return kDone;
}

// "2C" or "2c" as a byte address 0 to 127.
std::optional<int> eeprom_address(const std::string& text) {
  int n = -1;
  // Base 16 accepts either case and no "0x" prefix; "80" parses as 128 and is refused, and "-F"
  // parses as -15 and fails n < 0.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 16);
  if (text.empty() || text.size() > 2 || ec != std::errc() || end != text.data() + text.size() ||
      n < 0 || n >= 128) {
    return std::nullopt;
  }
  return n;
}

std::string hex2(int n) {
  char t[3];
  // Two uppercase digits; every address from 0 to 127 fits in the three-byte buffer.
  std::snprintf(t, sizeof t, "%02X", static_cast<unsigned>(n));
  return t;
}

// The one read that covers the bytes: the byte itself, its row, or the whole EEPROM; and the
// first byte's address in what it gives.
std::pair<std::string, int> eeprom_span(int start, int count) {
  // Start 0x25 with count 3 stays in row 2 (37/16 = 39/16 = 2), giving "2*" with first 32; start
  // 0x2E with count 4 crosses into row 3 and reads "**" from 0. Rows run 0 to 7, so the row is a
  // single digit.
  if (count == 1) return {hex2(start), start};
  if (start / 16 == (start + count - 1) / 16) {
    return {std::string(1, static_cast<char>('0' + start / 16)) + "*", start / 16 * 16};
  }
  return {"**", 0};
}

// hex holds two characters per byte. A line starts at the first byte and at each multiple of 16:
// start 0x0E with three bytes gives "0E: aa bb" and then "10: cc".
std::string hex_dump(int start, const std::string& hex) {
  std::string out;
  const int count = static_cast<int>(hex.size() / 2);
  for (int i = 0; i < count; ++i) {
    const int address = start + i;
    if (i == 0 || address % 16 == 0) {
      if (i > 0) out += '\n';
      out += hex2(address);
      out += ':';
    }
    out += ' ';
    out += hex.substr(static_cast<std::size_t>(i) * 2, 2);
  }
  return out + "\n";
}

}  // namespace

int version_command(const Context& ctx) {
  return with_reader(ctx, [&](Session& s) -> int {
    std::string version;
    if (const int e =
            fixed_reply(s, &xtool::Dispatch::ProgVersion_Read, "ProgVersion_Read", 16 + 1, version);
        e != kDone) {
      return e;
    }
    ctx.out.document(version_json(version));
    return kDone;
  });
}

int dip_command(const Context& ctx) {
  return with_reader(ctx, [&](Session& s) -> int {
    std::string dip;
    if (const int e = fixed_reply(s, &xtool::Dispatch::Dipsw_Read, "Dipsw_Read", 8 + 1, dip);
        e != kDone) {
      return e;
    }
    ctx.out.document(Json{{"dip_switches", value_json(dip, switches_meaning(dip))}});
    return kDone;
  });
}

int protocol_command(const Context& ctx, const std::optional<std::string>& target) {
  std::optional<xs::Protocol> to;
  if (target) {
    // The name is checked before the port opens, so a bad target exits with kUsage without
    // touching the reader.
    to = xs::parse_protocol(*target);
    if (!to) {
      ctx.out.error("protocol: " + *target + " is not a protocol (xerv3 or xerv1)");
      return kUsage;
    }
  }
  return with_reader(ctx, [&](Session& s) -> int {
    return to ? change_protocol(ctx, s, *to) : read_protocol(ctx, s);
  });
}

int eeprom_command(const Context& ctx, const std::vector<std::string>& args) {
  // With no arguments the whole EEPROM, 128 bytes from 00, is read; one argument reads one byte,
  // and a second sets the count.
  int start = 0;
  int count = 128;
  if (!args.empty()) {
    const std::optional<int> a = eeprom_address(args[0]);
    if (!a) {
      ctx.out.error("eeprom: the address is two hexadecimal digits, 00 to 7F: " + args[0]);
      return kUsage;
    }
    start = *a;
    count = 1;
  }
  if (args.size() > 1) {
    const std::string& c = args[1];
    // The count is decimal, unlike the address.
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), count);
    // For example, start 0x70 (112) allows counts from 1 to 16, because start + count may not pass
    // 128.
    if (ec != std::errc() || end != c.data() + c.size() || count < 1 || start + count > 128) {
      ctx.out.error("eeprom: the count is a number from 1 to " + std::to_string(128 - start) +
                    " (the EEPROM ends at 7F): " + c);
      return kUsage;
    }
  }
  return with_reader(ctx, [&](Session& s) -> int {
    const auto [address, first] = eeprom_span(start, count);
    const xs::EepromRead e = xs::read_eeprom(s.d(), std::array<std::string_view, 1>{address});
    if (e.result != 0) return s.failed(e.failed, e.result);
    const std::string& all = e.hex.at(0);
    // The requested bytes begin (start - first) * 2 characters into the reply.
    const std::size_t from = static_cast<std::size_t>(start - first) * 2;
    // A reply too short for the requested bytes is reported through s.failed rather than read past
    // its end.
    if (all.size() < from + static_cast<std::size_t>(count) * 2) {
      return s.failed("EE_Read " + address, 909);
    }
    const std::string hex = all.substr(from, static_cast<std::size_t>(count) * 2);
    if (ctx.out.json()) {
      ctx.out.document(Json{{"start", hex2(start)}, {"count", count}, {"data", hex}});
    } else {
      ctx.out.text(hex_dump(start, hex));
    }
    return kDone;
  });
}

}  // namespace xctl
