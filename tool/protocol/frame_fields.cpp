/*
 * Builds the readable meaning of a frame: FieldWriter appends named fields and problems to one
 * FrameMeaning, taking each name and message from the MeaningTexts keys it is given. The free
 * helpers turn raw characters into printable text, hex, EEPROM addresses, track fields and IC
 * blocks. command_fields and answer_fields call them while walking a frame after its letters.
 * Every call writes into the same FrameMeaning through the writer, so fields and problems appear
 * in the order the helpers run.
 */
#include "frame_fields.h"

namespace xtool::protocol {

void FieldWriter::field(std::string_view name_key, std::string_view value, std::string meaning) {
  // The value passes through shown(), so control bytes appear as <XX>; the meaning is stored as
  // given and may be empty.
  m_.fields.push_back({text(name_key), shown(value), std::move(meaning)});
}

void FieldWriter::problem(std::string_view key, std::initializer_list<std::string_view> args) {
  m_.problems.push_back(format(key, args));
}

void FieldWriter::out_of_range(std::string_view name_key, std::string_view value) {
  // The field's display name comes first among the problem text's arguments, then the printable
  // value.
  problem("problem.value", {text(name_key), shown(value)});
}

void FieldWriter::wrong_length(std::string_view name_key, std::size_t got, std::size_t want) {
  problem("problem.length", {text(name_key), std::to_string(got), std::to_string(want)});
}

std::string hex_of(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high four bits pick the first digit and the low four the second, so 0x3A gives "3A".
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string hex_of(std::string_view bytes) {
  std::string out;
  // Two digits and a space for each byte, with no space before the first: "\x01\x02" gives "01
  // 02".
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    if (!out.empty()) out += ' ';
    out += hex_of(static_cast<std::uint8_t>(c));
  }
  return out;
}

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    // Only printable ASCII from 0x20 to 0x7E is kept as it is; STX (0x02), for example, becomes
    // "<02>".
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += '<';
      out += hex_of(b);
      out += '>';
    }
  }
  return out;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_upper_hex(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F');
}

std::string eeprom_address(std::string_view a, const FieldWriter& w, std::size_t& length) {
  // Cleared first, so every rejected address leaves a length of 0 together with the empty text.
  length = 0;
  if (a.size() != 2) return {};
  if (a == "**") {
    length = 256;
    return w.text("ee.all");
  }
  // Rows run from '0' to '7'. A second character '*' means a whole row of 16 bytes (32 data
  // characters); otherwise it must be an upper-case hex column.
  if (a[0] < '0' || a[0] > '7') return {};
  const std::string row(1, a[0]);
  if (a[1] == '*') {
    length = 32;
    return w.format("ee.row", {row});
  }
  if (!is_upper_hex(a[1])) return {};
  length = 2;
  const int column = is_digit(a[1]) ? a[1] - '0' : a[1] - 'A' + 10;
  // For "3A": row 3, column 10, address 3*16+10 = 58, shown in hex as 3A.
  const int address = (a[0] - '0') * 16 + column;
  return w.format("ee.byte",
                  {row, std::to_string(column), hex_of(static_cast<std::uint8_t>(address))});
}

void track_fields(std::string_view data, std::uint8_t separator, Tracks kind, FieldWriter& w,
                  const std::vector<int>& layout) {
  // Written data has no status character, so its fields only count characters.
  const bool with_status = kind != Tracks::Written;
  // At most eight fields: the last one holds whatever follows.
  constexpr int kMost = 8;
  int n = 0;
  while (true) {
    ++n;
    // Only the first seven fields look for a separator; the eighth takes the rest, separators
    // included.
    const std::size_t at = n < kMost ? data.find(static_cast<char>(separator)) : data.npos;
    const std::string_view f = data.substr(0, at);
    const std::string number = std::to_string(n);
    const std::size_t place = static_cast<std::size_t>(n - 1);
    // A positive layout entry names the field by its track number; a missing or zero entry names
    // it by its place in the data.
    const std::string name = place < layout.size() && layout[place] > 0
                                 ? w.format("field.track_k", {std::to_string(layout[place])})
                                 : w.format("field.track_n", {number});
    std::string meaning;
    if (f.empty()) {
      meaning = w.text(with_status ? "track.none" : "track.empty");
    } else if (!with_status) {
      meaning = w.format("track.chars", {std::to_string(f.size())});
    } else if (f[0] >= '1' && f[0] <= '8') {
      meaning = w.format(kind == Tracks::Read ? "track.error" : "track.write_error",
                         {std::string(1, f[0])});
      w.meaning().failure = true;
      if (f.size() > 1) w.problem("problem.after_error_digit", {number});
    } else if (kind == Tracks::Results) {
      meaning = w.text("track.written");
      if (f.size() > 1) w.problem("problem.after_error_digit", {number});
    } else {
      meaning = w.format("track.read", {std::to_string(f.size() - 1)});
    }
    w.meaning().fields.push_back({name, shown(f), meaning});
    if (at == std::string_view::npos) break;
    // Skipping the separator as well lets the next pass start at the next field; data that ends in
    // a separator yields one more empty field.
    data.remove_prefix(at + 1);
  }
}

void ic_block(std::string_view data, FieldWriter& w) {
  if (data.size() < 2) {
    w.wrong_length("field.ic_length", data.size(), 2);
    return;
  }
  const std::size_t n =
      static_cast<std::uint8_t>(data[0]) * 256u + static_cast<std::uint8_t>(data[1]);
  w.field("field.ic_length", hex_of(data.substr(0, 2)), w.format("ic.length", {std::to_string(n)}));
  const std::string_view block = data.substr(2);
  w.meaning().fields.push_back({w.text("field.ic_block"), hex_of(block),
                                w.format("ic.bytes", {std::to_string(block.size())})});
  // A block of the wrong size is still shown in full, and only a problem records the mismatch.
  if (block.size() != n)
    w.problem("problem.ic_length", {std::to_string(n), std::to_string(block.size())});
}

}  // namespace xtool::protocol
