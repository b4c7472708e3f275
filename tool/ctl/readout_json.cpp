/*
 * Turns a settings readout into the JSON document the commands print, with one key per reading and
 * a meaning in the chosen language beside each value. readout_json starts with the port and
 * protocol, then add_reading handles each step by its kind. Settings go through setting_json, and
 * the track step yields both track_arrangement and track_formats. The version is split into a
 * number and a date. A failed step becomes an error_json object named by step_call, which
 * output.cpp's text form shows as "error" followed by the message.
 */
#include "readout_json.h"

#include <array>
#include <optional>

#include "exit_status.h"
#include "meaning_language.h"
#include "reader_eeprom.h"
#include "setting_values.h"

namespace xctl {

namespace xs = xtool::settings;
using Kind = xs::SweepStep::Kind;

namespace {

// The format slot of each track by the arrangement byte, whose two digits the tool reads as a
// decimal number.
std::optional<std::array<int, 4>> slots_of(std::string_view value) {
  int arrangement = -1;
  // Only "00" to "09" give 0 to 9; any other value passes -1 to arrangement_slots.
  if (value.size() == 2 && value[0] == '0' && value[1] >= '0' && value[1] <= '9') {
    arrangement = value[1] - '0';
  }
  return xs::arrangement_slots(arrangement);
}

std::string track_formats_meaning(const xs::Reading& r, std::string& codes) {
  const xtool::files::MeaningTexts& t = meanings();
  const auto slots = slots_of(r.value);
  if (!slots) return std::string(t.get("info.formats_unknown"));
  std::array<std::string, 4> names;
  for (std::size_t track = 0; track < names.size(); ++track) {
    // Each slot is a 1-based index into format_codes; the codes are gathered in track order into
    // codes, separated by spaces.
    const std::string& code = r.format_codes[static_cast<std::size_t>((*slots)[track] - 1)];
    append_item(codes, " ", code);
    // "00" means no format; a code whose format_name is empty falls back to the unknown text.
    names[track] = code == "00" ? std::string(t.get("info.format_none")) : xs::format_name(code);
    if (names[track].empty()) names[track] = t.get("info.format_unknown");
  }
  return t.format("info.track_formats", {names[0], names[1], names[2], names[3]});
}

std::string arrangement_meaning(std::string_view value) {
  const xtool::files::MeaningTexts& t = meanings();
  const auto slots = slots_of(value);
  if (!slots) return std::string(t.get("info.arrangement_unknown"));
  // Only the first three slots appear in the arrangement meaning.
  return t.format("info.arrangement", {std::to_string((*slots)[0]), std::to_string((*slots)[1]),
                                       std::to_string((*slots)[2])});
}

void add_reading(Json& doc, const xs::Reading& r) {
  switch (r.step.kind) {
    case Kind::Setting:
      // A setting is keyed by its own name.
      doc[std::string(xs::setting(r.step.setting).name)] = setting_json(r);
      return;
    case Kind::TrackFormats: {
      // On failure only track_formats is set, so the document has no track_arrangement.
      if (r.result != 0) {
        doc["track_formats"] = error_json(step_call(r), r.result);
        return;
      }
      doc["track_arrangement"] = value_json(r.value, arrangement_meaning(r.value));
      std::string codes;
      const std::string meaning = track_formats_meaning(r, codes);
      doc["track_formats"] = value_json(codes, meaning);
      return;
    }
    case Kind::Switches:
      doc["dip_switches"] = r.result != 0 ? error_json(step_call(r), r.result)
                                          : value_json(r.value, switches_meaning(r.value));
      return;
    case Kind::Version:
      if (r.result != 0) {
        doc["firmware_version"] = error_json(step_call(r), r.result);
      } else {
        const Json version = version_json(r.value);
        // The version's keys, firmware_version and firmware_date, are merged into the top level of
        // the document.
        for (const auto& [k, v] : version.items()) doc[k] = v;
      }
      return;
    case Kind::ProtocolByte:
      doc["protocol_byte"] =
          r.result != 0 ? error_json(step_call(r), r.result)
                        : value_json(r.value, xs::protocol_name(xs::protocol_of_byte(r.value)));
      return;
  }
}

}  // namespace

// Settings are named by their setting, and switches and version by fixed call names; track formats
// and the protocol byte use the call recorded in r.failed.
std::string step_call(const xs::Reading& r) {
  switch (r.step.kind) {
    case Kind::Setting:
      return std::string(xs::setting(r.step.setting).name);
    case Kind::Switches:
      return "Dipsw_Read";
    case Kind::Version:
      return "ProgVersion_Read";
    case Kind::TrackFormats:
    case Kind::ProtocolByte:
      break;
  }
  return r.failed;
}

Json value_json(std::string_view value, std::string_view meaning) {
  return Json{{"value", std::string(value)}, {"meaning", std::string(meaning)}};
}

Json error_json(std::string_view what, int32_t result) {
  // For example, "Dipsw_Read: " followed by result_text of the code, with the code itself under
  // "error".
  return Json{{"error", result}, {"message", std::string(what) + ": " + result_text(result)}};
}

Json setting_json(const xs::Reading& r) {
  const xs::Setting& s = xs::setting(r.step.setting);
  if (r.absent) {
    // The gate reason is always looked up for XERV3, whatever protocol the readout used.
    return Json{{"absent", std::string(xs::gate_reason(xs::gate_of(s.id, xs::Protocol::Xerv3)))}};
  }
  if (r.result != 0) return error_json(step_call(r), r.result);
  return value_json(
      r.value, xs::setting_title(s.id, meanings()) + ": " + xs::meaning(s.id, r.value, meanings()));
}

std::string switches_meaning(std::string_view dip) {
  const xtool::files::MeaningTexts& t = meanings();
  // Needs at least five characters; those at indexes 3 and 4 each choose between two texts by '0'
  // or anything else.
  if (dip.size() < 5) return std::string(t.get("info.switches_unknown"));
  return t.format("info.switches", {t.get(dip[3] == '0' ? "info.shutter.0" : "info.shutter.1"),
                                    t.get(dip[4] == '0' ? "info.writes.0" : "info.writes.1")});
}

Json version_json(std::string_view version) {
  // The first 10 characters are the version and the rest the date: a 16-character reply splits
  // into 10 and 6. A reply of 10 characters or fewer gives an empty date.
  return Json{{"firmware_version", std::string(version.substr(0, 10))},
              {"firmware_date", std::string(version.size() > 10 ? version.substr(10) : "")}};
}

Json readout_json(const xs::Readout& readout, const std::string& port) {
  // The port arrives as a bare number, and "COM" is put in front of it.
  Json doc{{"port", "COM" + port}, {"protocol", std::string(xs::protocol_name(readout.protocol))}};
  for (const xs::Reading& r : readout.readings) add_reading(doc, r);
  return doc;
}

}  // namespace xctl
