// The fields of the reader's answers and reports.
#include <string>

#include "frame_fields.h"
#include "protocol_table.h"
#include "setting_values.h"
#include "track_layout.h"

namespace xtool::protocol {

namespace {

using settings::Id;

// The two or three decimal digits of a code; -1 when they are not that.
int code_of(std::string_view digits, std::size_t count) {
  // Only an exact count of characters parses: "42" asked as three digits gives -1, while "042"
  // gives 42.
  if (digits.size() != count) return -1;
  int n = 0;
  for (const char c : digits) {
    if (!is_digit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void code(const Entry& e, std::string_view d, std::size_t count, std::string_view meaning_key,
          FieldWriter& w) {
  const int n = code_of(d, count);
  const std::string title = w.text(e.key);
  // A bad code still shows its raw characters under the bare title, with a length problem when the
  // count is off and a range problem otherwise, such as a letter among the digits.
  if (n < 0) {
    w.meaning().summary = title;
    w.field("field.code", d, "");
    if (d.size() != count)
      w.wrong_length("field.code", d.size(), count);
    else
      w.out_of_range("field.code", d);
    return;
  }
  const std::string number = std::to_string(n);
  // A good code puts its number in the summary and lets `meaning_key` word it.
  w.meaning().summary = w.format("frame.with_code", {title, number});
  w.field("field.code", d, w.format(meaning_key, {number}));
}

// Characters of a fixed count, shown as the reader gives them.
void chars(std::string_view d, std::string_view name_key, std::size_t count, std::string meaning,
           FieldWriter& w) {
  // substr keeps a short value whole and cuts a long one to `count`, while the length problem
  // still reports the real size.
  w.field(name_key, d.substr(0, count), std::move(meaning));
  if (d.size() != count) w.wrong_length(name_key, d.size(), count);
}

void setting_reply(const Entry& e, Id id, std::string_view d, const LineState& state,
                   FieldWriter& w) {
  const std::string title = w.text(e.key);
  // An empty value has nothing to show, so only the length problem (0 where 1 belongs) is written.
  if (d.empty()) {
    w.meaning().summary = title;
    w.wrong_length("field.value", 0, 1);
    return;
  }
  const std::string meaning = settings::meaning(id, d, w.texts());
  w.meaning().summary = w.format("frame.answer_value", {title, meaning});
  w.field("field.value", d, meaning);
  // Only whether value_problem returns text is used; the reply stays shown with its meaning either
  // way.
  if (!settings::value_problem(id, state.protocol, d).empty()) w.out_of_range("field.value", d);
}

void range_reply(std::string_view d, const LineState& state, FieldWriter& w) {
  // The first character picks one of four tracks. An empty reply, or anything outside '1' to '4',
  // leaves only the plain title and a range problem.
  if (d.empty() || d[0] < '1' || d[0] > '4') {
    w.meaning().summary = w.text("reply.SJ");
    w.out_of_range("field.track", d.substr(0, 1));
    return;
  }
  // The four track settings are taken as consecutive Id values from SJ1, so track '3' gives SJ1 +
  // 2.
  const Id id = static_cast<Id>(static_cast<int>(Id::SJ1) + (d[0] - '1'));
  // The whole reply, track digit included, goes to the settings lookups, while the range field
  // shows only what follows the digit.
  const std::string meaning = settings::meaning(id, d, w.texts());
  w.meaning().summary =
      w.format("frame.answer_value", {w.format("reply.SJ_track", {d.substr(0, 1)}), meaning});
  w.field("field.track", d.substr(0, 1), "");
  w.field("field.range", d.substr(1), meaning);
  if (!settings::value_problem(id, state.protocol, d).empty())
    w.out_of_range("field.range", d.substr(1));
}

// The address the host's read named, when its last command was an EEPROM read.
std::string_view asked_address(const LineState& state) {
  const Entry* c = find_command(state.protocol, state.last_command);
  // Any other last command, or one not found, gives an empty address, which turns off the address
  // check in eeprom_data.
  if (!c || c->shape != Shape::EeAddress) return {};
  return std::string_view(state.last_command).substr(c->letters.size());
}

void eeprom_data(std::string_view d, const LineState& state, FieldWriter& w) {
  std::size_t length = 0;
  const std::string_view address = d.substr(0, 2);
  // eeprom_address sets `length` to the data characters the address covers: 2 for one byte such as
  // "3A", 32 for a row such as "3*".
  const std::string where = eeprom_address(address, w, length);
  w.field("field.address", address, where);
  if (where.empty()) {
    w.out_of_range("field.address", address);
    return;
  }
  const std::string_view asked = asked_address(state);
  // A reply that names another address than the host's read is still decoded, but a problem quotes
  // both addresses.
  if (!asked.empty() && asked != address)
    w.problem("problem.address", {shown(asked), shown(address)});
  const std::string_view data = d.substr(2);
  // Two hex characters make one byte, so 32 data characters are described as 16 bytes; an odd
  // count rounds down.
  w.field("field.data", data, w.format("ee.data", {std::to_string(data.size() / 2)}));
  // Length is checked before content, so a block of the wrong size gets only the length problem.
  if (data.size() != length)
    w.wrong_length("field.data", data.size(), length);
  else if (data.find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
    w.out_of_range("field.data", data);
}

void test_reply(std::string_view d, FieldWriter& w) {
  if (d.empty()) {
    w.wrong_length("field.test", 0, 1);
    return;
  }
  // A test 0 reply has eight DIP characters starting at the third character, so a full reply is 10
  // long; the second character is shown as no field. The length problem counts everything after
  // the first two characters.
  if (d[0] == '0') {
    w.meaning().summary = w.text("reply.PT0");
    w.field("field.test", d.substr(0, 1), "");
    if (d.size() != 10) w.wrong_length("field.dip", d.size() > 2 ? d.size() - 2 : 0, 8);
    if (d.size() > 2) w.field("field.dip", d.substr(2, 8), w.text("dip.meaning"));
    return;
  }
  w.field("field.test", d.substr(0, 1), "");
  // Any other test is followed by 12 characters of the reader's own result.
  chars(d.substr(1), "field.result", 12, w.text("reader.own"), w);
}

void data_returned(std::string_view d, const LineState& state, FieldWriter& w) {
  w.field("field.data", d, "");
  const Entry* c = find_command(state.protocol, state.last_command);
  if (c && c->shape == Shape::DataReturn) {
    // The reply must echo the last command after its letters; any difference fails the frame.
    const std::string_view sent = std::string_view(state.last_command).substr(c->letters.size());
    if (sent != d) {
      w.problem("problem.returned", {shown(sent)});
      w.meaning().failure = true;
    }
  }
}

}  // namespace

void answer_fields(const Entry& e, std::string_view d, const LineState& state, FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  m.summary = w.text(e.key);
  const bool xerv3 = state.protocol == Protocol::Xerv3;
  switch (e.shape) {
    case Shape::Ng:
      m.failure = true;
      // NG codes are three digits, event and error codes two. NG and error set failure before
      // code() runs, so the frame fails even when the code is malformed.
      return code(e, d, 3, "ng.meaning", w);
    case Shape::Event:
      return code(e, d, 2, "event.meaning", w);
    case Shape::Error:
      m.failure = true;
      return code(e, d, 2, "error.meaning", w);
    case Shape::CardData:
    case Shape::WriteResult: {
      // An XERV3 report has one character between its letters and the tracks (the virtual
      // reader repeats the command's mode letter there); shown as it is.
      if (xerv3) {
        // An empty XERV3 report has no character between its letters and the tracks, and gets no
        // track fields.
        if (d.empty()) return w.wrong_length("field.after_letters", 0, 1);
        w.field("field.after_letters", d.substr(0, 1), "");
        // Removing that character first lets the track fields start at the first track in both
        // protocols.
        d.remove_prefix(1);
      }
      const bool card = e.shape == Shape::CardData;
      // Card data uses Tracks::Read (a status character, then the data), a write report uses
      // Tracks::Results. The layout is given the tracks the last command asked for, so fields are
      // named by track when that is known.
      track_fields(d, state.format.separator, card ? Tracks::Read : Tracks::Results, w,
                   track_layout(state.protocol, state.model, state.format.separator_mode,
                                asked_tracks(state.protocol, state.last_command), !card));
      return;
    }
    case Shape::StatusReply:
      if (d.empty()) return w.wrong_length("field.kind", 0, 1);
      w.field("field.kind", d.substr(0, 1), "");
      return chars(d.substr(1), "field.status", 12, w.text("reader.own"), w);
    case Shape::TestReply:
      return test_reply(d, w);
    case Shape::Version:
      // The version text goes into the summary as well as into the field, which expects 16
      // characters.
      m.summary = w.format("frame.answer_value", {w.text(e.key), shown(d)});
      return chars(d, "field.version", 16, "", w);
    case Shape::NoDecoding:
      m.failure = true;
      // This shape always fails the frame and adds a problem; any data is still shown as the
      // reader's own.
      w.problem("problem.no_decoding", {});
      if (!d.empty()) w.field("field.data", d, w.text("reader.own"));
      return;
    case Shape::SettingReply:
      return setting_reply(e, e.setting, d, state, w);
    case Shape::RangeReply:
      return range_reply(d, state, w);
    case Shape::IcReply:
      return ic_block(d, w);
    case Shape::EeData:
      return eeprom_data(d, state, w);
    case Shape::DataReturned:
      return data_returned(d, state, w);
    case Shape::Raw:
      if (!d.empty()) w.field("field.data", d, w.text("reader.own"));
      return;
    default:
      // Shapes without a case of their own show any data plainly, with no checks.
      if (!d.empty()) w.field("field.data", d, "");
      return;
  }
}

}  // namespace xtool::protocol
