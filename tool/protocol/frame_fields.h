// The fields of each command and answer, by the shape of what follows their letters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame_meaning.h"
#include "protocol_table.h"

namespace xtool::protocol {

// Writes the fields, problems and summary of one frame in the texts' language.
class FieldWriter {
 public:
  FieldWriter(FrameMeaning& m, const files::MeaningTexts& texts) : m_(m), texts_(texts) {}
  FrameMeaning& meaning() { return m_; }
  const files::MeaningTexts& texts() const { return texts_; }
  std::string text(std::string_view key) const { return std::string(texts_.get(key)); }
  std::string format(std::string_view key, std::initializer_list<std::string_view> args) const {
    return texts_.format(key, args);
  }
  // A field named by the text of `name_key`.
  void field(std::string_view name_key, std::string_view value, std::string meaning);
  void problem(std::string_view key, std::initializer_list<std::string_view> args);
  // "value out of range" for the field named by `name_key`.
  void out_of_range(std::string_view name_key, std::string_view value);
  // A value shorter or longer than its shape: "N characters where M belong".
  void wrong_length(std::string_view name_key, std::size_t got, std::size_t want);

 private:
  FrameMeaning& m_;
  const files::MeaningTexts& texts_;
};

// Characters as they can be shown: printable ASCII as it is, other bytes as <XX> in hex.
std::string shown(std::string_view text);
std::string hex_of(std::uint8_t byte);
std::string hex_of(std::string_view bytes);

bool is_digit(char c);
bool is_upper_hex(char c);

void command_fields(const Entry& e, std::string_view params, const LineState& state,
                    FieldWriter& w);
void answer_fields(const Entry& e, std::string_view data, const LineState& state, FieldWriter& w);

// Shared by both: the meaning of an EEPROM address ("row 3, byte 10"), or empty when it is none;
// the number of data characters it reads or writes.
std::string eeprom_address(std::string_view address, const FieldWriter& w, std::size_t& length);
// Tracks' fields, split at the separator: the data a write sends, the card data a reader reports
// (a status character, then the data) or a write's results (a status character each).
// `layout`: the track of each field in order (track_layout), empty when not known: the fields
// are then named by their place.
enum class Tracks { Written, Read, Results };
void track_fields(std::string_view data, std::uint8_t separator, Tracks kind, FieldWriter& w,
                  const std::vector<int>& layout = {});
// A two-byte length and a block of that many bytes (IC data).
void ic_block(std::string_view data, FieldWriter& w);

}  // namespace xtool::protocol
