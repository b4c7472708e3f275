// info: everything the tool's "Get all" reads, in its order for the protocol, as text and JSON
// with the same keys, and each value the reader holds with its meaning.
#include <nlohmann/json.hpp>

#include "ctl_fixture.h"

namespace {

using namespace ctltest;
using Json = nlohmann::ordered_json;

// Each top-level key followed by one space, in the document's own order because Json is
// ordered_json; {"a":1,"b":2} gives "a b ", so each expected string ends with a space.
std::string keys(const Json& doc) {
  std::string out;
  for (const auto& [k, v] : doc.items()) out += k + " ";
  return out;
}

TEST(Info, Xerv3InTheToolsOrderWithTheReadersValues) {
  Reader reader;
  reader->set_setting("SV", "3");
  reader->set_setting("SH", "FS0");
  reader->set_eeprom("45", 0x03);  // tracks 1, 2, 3 on slots 2, 3, 1
  reader->set_eeprom("00", 0x07);
  reader->set_eeprom("08", 0x01);
  reader->set_eeprom("10", 0x00);
  reader->set_eeprom("18", 0x00);
  reader->set_dip_switches("00001000");  // no shutter
  // The whole of standard output must parse as one JSON document, or the test stops here.
  const Result r = run({"info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(keys(doc),
            "port protocol SP track_arrangement track_formats SH SJ1 SJ2 SJ3 SJ4 dip_switches SS "
            "SM firmware_version firmware_date SY SR SN SB SL SG SV protocol_byte ");
  EXPECT_EQ(doc["SV"]["value"], "3");
  EXPECT_EQ(doc["SV"]["meaning"], "buzzer volume: maximum");
  EXPECT_EQ(doc["SH"]["value"], "FS0");
  EXPECT_EQ(doc["track_formats"]["meaning"],
            "track 1 NTT, track 2 none, track 3 AAMVA, track 4 none");
  EXPECT_EQ(doc["SS"]["absent"], "the reader has no shutter (DIP switch 4 is 0)");
  EXPECT_EQ(doc["firmware_version"], "XSIM3 1.00");
  EXPECT_EQ(doc["protocol_byte"]["meaning"], "xerv3");
  // Each setting the reader holds must equal the value info reports for it; keys that carry no
  // "value", such as SS here with only "absent", are passed over.
  for (const auto& [name, value] : reader->settings()) {
    if (doc.contains(name) && doc[name].contains("value")) {
      EXPECT_EQ(doc[name]["value"], value) << name;
    }
  }
}

// With --lang ja every meaning is Japanese, the reader facts that are not settings among them.
TEST(Info, ReaderFactsInJapanese) {
  Reader reader;
  reader->set_eeprom("45", 0x03);
  reader->set_eeprom("00", 0x07);
  reader->set_eeprom("08", 0x01);
  reader->set_eeprom("10", 0x00);
  reader->set_eeprom("18", 0x00);
  reader->set_dip_switches("00011000");
  const Result r = run({"--lang", "ja", "info", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["track_arrangement"]["meaning"],
            "トラック 1、2、3 をフォーマット枠 2、3、1 に割り当て");
  EXPECT_EQ(doc["track_formats"]["meaning"],
            "トラック 1 NTT、トラック 2 なし、トラック 3 AAMVA、トラック 4 なし");
  EXPECT_EQ(doc["dip_switches"]["meaning"], "シャッターあり、カード書き込み可");
  EXPECT_TRUE(has(run({"--lang", "ja", "dip"}).out, "シャッターあり、カード書き込み可")) << r.out;
}

TEST(Info, Xerv1TextHasTheSameKeysInItsOwnOrder) {
  Reader reader(xsim::Protocol::Xerv1);
  reader->set_setting("b", "1");
  const Result r = run({"--protocol", "xerv1", "info"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string order;
  std::istringstream lines(r.out);
  // Builds the order from the first word of each text line, the key column, so the text output is
  // checked against the same keys as the JSON.
  for (std::string line; std::getline(lines, line);) order += line.substr(0, line.find(' ')) + " ";
  EXPECT_EQ(order,
            "port protocol SP SM SR SN SV protocol_byte dip_switches SS firmware_version "
            "firmware_date ");
  // Key and value sit in padded columns before the meaning, so the spaces are part of what is
  // checked.
  EXPECT_TRUE(has(r.out, "SV                 1            buzzer volume: medium\n")) << r.out;
  EXPECT_TRUE(has(r.out, "protocol_byte      01           xerv1\n")) << r.out;
}

TEST(Info, NoReaderAndAReaderThatStopsAnswering) {
  Reader reader(xsim::Protocol::Xerv1);
  // The reader leaves the first command unanswered, so the first exchange fails with 904 and info
  // exits 75 before reading anything.
  reader->ignore_next(1);
  Result r = run({"--protocol", "xerv1", "info"});
  EXPECT_EQ(r.status, 75);
  EXPECT_TRUE(has(r.err, "no reader answers on COM1 as xerv1: 904")) << r.err;

  // Three answers, then silence: SP, SM and SR are read, SN is sent and gets 904, and info stops
  // there. That gives four commands, an error under SN, and no SV key.
  reader->change_state([](xsim::ReaderState& s) {
    s.answers_left = 3;
    return 0;
  });
  // Marks the point after which reader.commands() counts, so the first run's command is left out
  // of the four.
  reader.mark();
  r = run({"--protocol", "xerv1", "info", "--json"});
  EXPECT_EQ(r.status, 75);
  EXPECT_TRUE(has(r.err, "the reader stopped answering; the rest was not read")) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["SN"]["error"], 904);
  EXPECT_FALSE(doc.contains("SV"));
  EXPECT_EQ(reader.commands().size(), 4u);
}

}  // namespace
