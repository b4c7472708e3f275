// The fields of the host's commands.
#include <string>

#include "frame_fields.h"
#include "setting_values.h"

namespace xtool::protocol {

namespace {

using settings::Id;

bool all_of(std::string_view s, std::string_view allowed) {
  // An empty string also passes, so callers check the length first wherever emptiness matters.
  return s.find_first_not_of(allowed) == std::string_view::npos;
}

// "1, 3" for the tracks a read names: a character whose low four bits are not 0 asks for its
// track (XERV3's C and F modes), or the track digits themselves (XERV1).
std::string track_list(std::string_view names) {
  // Joins the characters in the order given: "13" gives "1, 3".
  std::string out;
  for (const char c : names) {
    if (!out.empty()) out += ", ";
    out += c;
  }
  return out;
}

void read_xerv3(std::string_view p, FieldWriter& w) {
  if (p.empty()) {
    w.wrong_length("field.mode", 0, 1);
    return;
  }
  const char mode = p[0];
  w.field("field.mode", std::string(1, mode), "");
  // A mode that is not an upper-case letter is still shown; only a range problem is added.
  if (mode < 'A' || mode > 'Z') w.out_of_range("field.mode", std::string(1, mode));
  const std::string_view rest = p.substr(1);
  if (mode == 'C' || mode == 'F') {
    if (rest.empty()) return;
    std::string asked;
    // In modes C and F each of the first three characters stands for tracks 1 to 3, and one whose
    // low four bits are not zero asks for its track. So "101" asks for "1, 3", and '0' (0x30) asks
    // for none.
    for (std::size_t k = 0; k < rest.size() && k < 3; ++k) {
      if ((rest[k] & 0x0F) != 0) asked += static_cast<char>('1' + k);
    }
    w.field("field.tracks", rest,
            asked.empty() ? w.text("tracks.none") : w.format("tracks.asked", {track_list(asked)}));
    // The length is checked first; three characters that are not all digits give a range problem.
    if (rest.size() != 3)
      w.wrong_length("field.tracks", rest.size(), 3);
    else if (!all_of(rest, "0123456789"))
      w.out_of_range("field.tracks", rest);
    return;
  }
  // Other modes take two read parameters, optionally followed by three position characters (5 in
  // all). Any other length writes no fields, only a length problem measured against 2.
  if (rest.size() != 2 && rest.size() != 5) {
    w.wrong_length("field.read_params", rest.size(), 2);
    return;
  }
  w.field("field.read_params", rest.substr(0, 2), "");
  if (rest.size() == 5) w.field("field.position", rest.substr(2), "");
}

void write_xerv3(std::string_view p, const LineState& state, FieldWriter& w) {
  if (p.empty()) {
    w.wrong_length("field.mode", 0, 1);
    return;
  }
  w.field("field.mode", p.substr(0, 1), "");
  p.remove_prefix(1);
  // The mode field pushed just above is the last in the list, so its shown value tells whether
  // mode K was sent; K carries two position characters before the track data.
  if (w.meaning().fields.back().value == "K") {
    if (p.size() < 2) {
      w.wrong_length("field.position", p.size(), 2);
      return;
    }
    w.field("field.position", p.substr(0, 2), "");
    p.remove_prefix(2);
  }
  // Track data is optional: a write may carry only its mode, or its mode and position.
  if (!p.empty()) track_fields(p, state.format.separator, Tracks::Written, w);
}

void choice(std::string_view p, std::string_view name_key, std::string_view allowed, FieldWriter& w,
            std::string meaning = {}) {
  // A value of any other length is not shown as a field, only its length problem. An empty
  // `allowed` accepts any single character.
  if (p.size() != 1) {
    w.wrong_length(name_key, p.size(), 1);
    return;
  }
  w.field(name_key, p, std::move(meaning));
  if (!allowed.empty() && allowed.find(p[0]) == std::string_view::npos) w.out_of_range(name_key, p);
}

// A setting's set form: the value and what it means; the letters alone ask for it.
void setting(const Entry& e, Id id, std::string_view value, const LineState& state,
             FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  const std::string title = w.text(e.key);
  // An empty value asks for the current setting, so the summary becomes a query and no field is
  // written.
  if (value.empty()) {
    m.summary = w.format("frame.query", {title});
    return;
  }
  const std::string meaning = settings::meaning(id, value, w.texts());
  m.summary = w.format("frame.set", {title, meaning});
  w.field("field.value", value, meaning);
  if (!settings::value_problem(id, state.protocol, value).empty())
    w.out_of_range("field.value", value);
}

void range(const Entry& e, std::string_view p, const LineState& state, FieldWriter& w) {
  // An empty text, or a first character outside '1' to '4', leaves the plain title and a range
  // problem on that character.
  if (p.empty() || p[0] < '1' || p[0] > '4') {
    w.meaning().summary = w.text(e.key);
    w.out_of_range("field.track", p.substr(0, 1));
    return;
  }
  const std::string track(1, p[0]);
  // Track digits '1' to '4' map onto the consecutive Ids from SJ1, so '2' gives SJ1 + 1.
  const Id id = static_cast<Id>(static_cast<int>(Id::SJ1) + (p[0] - '1'));
  const std::string title = w.format("set.SJ_track", {track});
  w.field("field.track", track, "");
  // The track digit alone asks for that track's range. With more characters it sets the range, and
  // the whole text, digit included, goes to the settings lookups.
  if (p.size() == 1) {
    w.meaning().summary = w.format("frame.query", {title});
    return;
  }
  const std::string meaning = settings::meaning(id, p, w.texts());
  w.meaning().summary = w.format("frame.set", {title, meaning});
  w.field("field.range", p.substr(1), meaning);
  if (!settings::value_problem(id, state.protocol, p).empty())
    w.out_of_range("field.range", p.substr(1));
}

void eeprom(std::string_view p, bool write, FieldWriter& w) {
  std::size_t length = 0;
  const std::string_view address = p.substr(0, 2);
  const std::string where = eeprom_address(address, w, length);
  w.field("field.address", address, where);
  // "**" gives a length of 256, the whole memory. It is accepted for reads but rejected for
  // writes.
  if (where.empty() || (write && length == 256)) {
    w.out_of_range("field.address", address);
    return;
  }
  // Texts shorter than two characters would make substr(2) throw; std::min turns them into an
  // empty data part.
  const std::string_view data = p.substr(std::min<std::size_t>(2, p.size()));
  if (!write) {
    // A read names only the address, so anything after it is reported as extra text.
    if (!data.empty()) w.problem("problem.after_end_text", {shown(data)});
    return;
  }
  w.field("field.data", data, w.format("ee.data", {std::to_string(data.size() / 2)}));
  // The length is checked before the characters, so a wrong-sized block gets only a length
  // problem.
  if (data.size() != length)
    w.wrong_length("field.data", data.size(), length);
  else if (!all_of(data, "0123456789ABCDEF"))
    w.out_of_range("field.data", data);
}

void read_xerv1(std::string_view p, FieldWriter& w) {
  if (p.empty()) return;
  w.field("field.tracks", p, w.format("tracks.asked", {track_list(p)}));
  // At most three track digits from '1' to '3': "12" passes, while "14" or "1233" is still shown
  // but gets a range problem.
  const bool ok = p.size() <= 3 && all_of(p, "123");
  if (!ok) w.out_of_range("field.tracks", p);
}

}  // namespace

void command_fields(const Entry& e, std::string_view p, const LineState& state, FieldWriter& w) {
  FrameMeaning& m = w.meaning();
  m.summary = w.text(e.key);
  switch (e.shape) {
    case Shape::Nothing:
    case Shape::Raw:
    case Shape::Ng:
    case Shape::Event:
    case Shape::Error:
    case Shape::CardData:
    case Shape::WriteResult:
    case Shape::StatusReply:
    case Shape::TestReply:
    case Shape::Version:
    case Shape::NoDecoding:
    case Shape::SettingReply:
    case Shape::RangeReply:
    case Shape::IcReply:
    case Shape::EeData:
    case Shape::DataReturned:
      // These are answer shapes; as commands they take nothing after their letters, so any text
      // there is a problem.
      if (!p.empty()) w.problem("problem.after_end_text", {shown(p)});
      return;
    case Shape::ReadXerv3:
      return read_xerv3(p, w);
    case Shape::WriteXerv3:
      return write_xerv3(p, state, w);
    case Shape::Eject: {
      // Two characters: 'F' or 'R' followed by '0' or '1', or 'S' followed by any byte from '0'
      // up. "F1" and "S9" pass, "F2" gets a range problem.
      const bool ok =
          p.size() == 2 && (((p[0] == 'F' || p[0] == 'R') && (p[1] == '0' || p[1] == '1')) ||
                            (p[0] == 'S' && p[1] >= '0'));
      w.field("field.how", p, "");
      if (p.size() != 2)
        w.wrong_length("field.how", p.size(), 2);
      else if (!ok)
        w.out_of_range("field.how", p);
      return;
    }
    case Shape::WriteModeSel:
      return choice(p, "field.mode", "012", w);
    case Shape::Reset:
      if (p.empty()) return;
      // A reset takes one value, "1" under XERV3 or "0" under XERV1, and each has its own summary.
      // An empty text is the plain reset; anything else is a range problem.
      if (p == (state.protocol == Protocol::Xerv3 ? "1" : "0")) {
        m.summary = w.text(state.protocol == Protocol::Xerv3 ? "cmd.PR1" : "cmd1.reset3");
        return;
      }
      w.out_of_range("field.value", p);
      return;
    case Shape::StatusKind:
      return choice(p, "field.kind", "CI", w);
    case Shape::OneChar:
      // An empty text is a query only when the entry lists answers; otherwise it falls to
      // choice(), which reports a length problem.
      if (p.empty() && !e.answers.empty()) {
        m.summary = w.format("frame.query", {w.text(e.key)});
        return;
      }
      return choice(p, "field.value", "", w);
    case Shape::Test:
      if (p.empty()) return;
      // Test 0 gets its own summary and no field; any other single character is shown as the test
      // asked for.
      if (p == "0") {
        m.summary = w.text("cmd.PT0");
        return;
      }
      return choice(p, "field.test", "", w);
    case Shape::OutputPort:
      w.field("field.outputs", p, "");
      // Six output characters, each '0' or '1'; the length is checked before the content.
      if (p.size() != 6)
        w.wrong_length("field.outputs", p.size(), 6);
      else if (!all_of(p, "01"))
        w.out_of_range("field.outputs", p);
      return;
    case Shape::Setting:
    case Shape::PowerXerv1:
      return setting(e, e.setting, p, state, w);
    case Shape::Range:
      return range(e, p, state, w);
    case Shape::IcBlock:
      return ic_block(p, w);
    case Shape::AccessCode:
      w.field("field.access_code", p, "");
      // Six upper-case ASCII letters; the length is checked before the letters.
      if (p.size() != 6)
        w.wrong_length("field.access_code", p.size(), 6);
      else if (!all_of(p, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        w.out_of_range("field.access_code", p);
      return;
    case Shape::EeAddress:
      return eeprom(p, false, w);
    case Shape::EeWrite:
      return eeprom(p, true, w);
    case Shape::ReadXerv1:
      return read_xerv1(p, w);
    case Shape::WriteXerv1:
      if (!p.empty()) track_fields(p, state.format.separator, Tracks::Written, w);
      return;
    case Shape::DataReturn:
      w.field("field.data", p, "");
      // These 10 characters are what the reader must return: data_returned compares its reply
      // against them, using the last command.
      if (p.size() != 10) w.wrong_length("field.data", p.size(), 10);
      return;
    case Shape::TrackInfo:
      // The letters alone ask for the value; otherwise exactly three characters are expected.
      if (p.empty()) {
        m.summary = w.format("frame.query", {w.text(e.key)});
        return;
      }
      w.field("field.value", p, "");
      if (p.size() != 3) w.wrong_length("field.value", p.size(), 3);
      return;
  }
}

}  // namespace xtool::protocol
