// Reader profiles: written and read back unchanged, every refusal with its line, the forms a
// person may write, and the comparison with a reader and the order apply sets the differences.
#include "reader_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_compare.h"

namespace {

using namespace xtool::settings;

// A readout as the sweep gives it: each setting read with its value, or absent.
Readout readout_of(Protocol protocol, std::vector<std::pair<Id, std::string>> values,
                   std::vector<Id> absent = {}) {
  // The version reading comes first, then one reading per value in the given order, then one
  // reading with no value for each absent setting.
  Readout r;
  r.protocol = protocol;
  Reading version;
  version.step = {SweepStep::Kind::Version};
  // profile_from splits this text: the checks below read it back as firmware_version "XSIM3 1.00"
  // and firmware_date "240601".
  version.value = "XSIM3 1.00240601";
  r.readings.push_back(version);
  for (auto& [id, value] : values) {
    Reading reading;
    reading.step = {SweepStep::Kind::Setting, id};
    reading.value = value;
    r.readings.push_back(reading);
  }
  for (const Id id : absent) {
    Reading reading;
    reading.step = {SweepStep::Kind::Setting, id};
    reading.absent = true;
    r.readings.push_back(reading);
  }
  return r;
}

// Parses a profile that must be valid; on failure it reports the error's line and reason with the
// text and returns a default profile, so the caller's checks still run.
ReaderProfile parsed(const std::string& text) {
  ProfileError error;
  const auto p = parse_profile(text, error);
  EXPECT_TRUE(p) << "line " << error.line << ": " << error.reason << "\n" << text;
  return p.value_or(ReaderProfile{});
}

TEST(ReaderProfile, WrittenAndReadBackUnchanged) {
  const Readout r = readout_of(Protocol::Xerv3,
                               {{Id::SP, "0FF"},
                                {Id::SH, "FF1S30"},
                                {Id::SJ1, "10AFF"},
                                {Id::SR, "1102035"},
                                {Id::SN, "2510020304"},
                                {Id::SB, "13200"}},
                               {Id::SS});
  // The second argument becomes the saved field checked after reading back.
  const ReaderProfile saved = profile_from(r, "2025-01-31T12:00:00Z");
  const std::string text = write_profile(saved);
  // Each setting is written as a padded key, its value, and a comment after it with the value's
  // meaning from the texts.
  EXPECT_NE(text.find("SR  = 1102035     ; reader line settings: 8 data bits, even parity, 1 stop "
                      "bit, 19200 baud"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("firmware_version = \"XSIM3 1.00\""), std::string::npos) << text;
  const ReaderProfile back = parsed(text);
  EXPECT_EQ(back.protocol, Protocol::Xerv3);
  EXPECT_EQ(back.firmware_version, "XSIM3 1.00");
  EXPECT_EQ(back.firmware_date, "240601");
  EXPECT_EQ(back.saved, "2025-01-31T12:00:00Z");
  ASSERT_EQ(back.settings.size(), 6u);  // the absent SS is not in the file
  // Settings come back in the order profile_from gave them, with the same values.
  for (std::size_t i = 0; i < back.settings.size(); ++i) {
    EXPECT_EQ(back.settings[i].id, saved.settings[i].id);
    EXPECT_EQ(back.settings[i].value, saved.settings[i].value);
  }
  // Nothing a reader answered is lost, however odd the [reader] texts.
  ReaderProfile odd = saved;
  // The quote, the tab and the control byte each come back as '?', so writing replaces what the
  // quoted form cannot hold instead of breaking the file.
  odd.firmware_version = "A\"B\tC\x01";
  EXPECT_EQ(parsed(write_profile(odd)).firmware_version, "A?B?C?");
}

TEST(ReaderProfile, WhatAPersonMayWrite) {
  // Accepted: a leading byte order mark, CRLF line ends, ';' and '#' comments, comments after
  // values, any case in section, key and protocol names, spaces around '=', blank lines, and a
  // last line ending in LF alone.
  const ReaderProfile p = parsed(
      "\xEF\xBB\xBF; a profile edited by hand\r\n"
      "# another comment\r\n"
      "[Reader]   ; section names in any case\r\n"
      "  Format=1\r\n"
      "PROTOCOL = XERV1\r\n"
      "\r\n"
      "[settings]\r\n"
      "sv = 3 ; lower-case names\r\n"
      "SP = 1FF\r\n"
      "SN=1410\n");
  EXPECT_EQ(p.protocol, Protocol::Xerv1);
  // Lines count from 1 and include blank and comment lines, so PROTOCOL on the fifth line gives 5
  // and sv on the eighth gives 8.
  EXPECT_EQ(p.protocol_line, 5);
  ASSERT_EQ(p.settings.size(), 3u);
  EXPECT_EQ(p.settings[0].id, Id::SV);
  EXPECT_EQ(p.settings[0].value, "3");
  EXPECT_EQ(p.settings[0].line, 8);
}

// One text parse_profile must refuse, the line it must name (0 where no single line is to blame),
// and a part its reason must contain.
struct Refusal {
  std::string text;
  int line;
  const char* reason;
};

TEST(ReaderProfile, EachRefusalNamesItsLineAndReason) {
  const std::string head = "[reader]\nformat = 1\nprotocol = xerv3\n[settings]\n";
  const std::string head1 = "[reader]\nformat = 1\nprotocol = xerv1\n[settings]\n";
  // Keys are compared regardless of case, so sv after SV counts as a repeat. A text made only of
  // comments, one byte over kMaxProfileBytes, must be refused for its size, not for lacking a
  // [reader] section.
  const Refusal cases[] = {
      {head + "SV = 3\nXX = 1\n", 6, "unknown setting XX"},
      {head + "shutter = 1\n", 5, "unknown setting shutter"},
      {head + "SV = 3\nsv = 2\n", 6, "the key SV comes twice"},
      {head + "SV = 7\n", 5, "SV = 7: the volume must be 0, 1, 2 or 3"},
      {head + "SN = 2410\n", 5, "these modes use user codes"},
      {head + "SE = 1\n", 5, "SE is not kept in profiles"},
      {head + "SV = 3 2\n", 5, "text after the value"},
      {head + "SV\n", 5, "neither a [section]"},
      {head + "SV = 3\n[more]\n", 6, "unknown section [more]"},
      {head + "[reader]\n", 5, "the section [reader] comes twice"},
      {head + "SV = \xC3\xA9\n", 5, "not plain ASCII"},
      {head1 + "SH = FF0\n", 5, "an XERV1 reader has no SH setting"},
      {head1 + "SP = 1RF\n", 5, "always takes FF"},
      {"SV = 3\n[reader]\nformat = 1\nprotocol = xerv3\n", 1, "a key before the first section"},
      {"[reader]\nformat = 2\nprotocol = xerv3\n", 2, "format 2 is not one this xervctl reads"},
      {"[reader]\nformat = one\nprotocol = xerv3\n", 2, "not a number"},
      {"[reader]\nformat = 1\nprotocol = xerv2\n", 3, "unknown protocol xerv2"},
      {"[reader]\nformat = 1\nport = 3\nprotocol = xerv3\n", 3, "unknown key port in [reader]"},
      {"[reader]\nfirmware_version = \"XSIM3 1.00\nformat = 1\n", 2, "closing quote"},
      {"[reader]\nprotocol = xerv3\n[settings]\nSV = 3\n", 0, "no format key"},
      {"[reader]\nformat = 1\n", 0, "no protocol key"},
      {"[settings]\nSV = 3\n", 0, "no [reader] section"},
      {"", 0, "no [reader] section"},
      {std::string(kMaxProfileBytes + 1, ';'), 0, "larger than a profile can be"},
  };
  for (const Refusal& c : cases) {
    ProfileError error;
    EXPECT_FALSE(parse_profile(c.text, error)) << c.text;
    // Only part of the reason is required, so a reason may say more than the case expects.
    EXPECT_EQ(error.line, c.line) << c.text.substr(0, 200);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos)
        << c.text.substr(0, 200) << "\n -> " << error.reason;
  }
}

TEST(ProfileCompare, DifferencesInSweepOrderAndTheLineAndFormatAppliedLast) {
  const ReaderProfile p = parsed(
      "[reader]\nformat = 1\nprotocol = xerv3\n[settings]\n"
      "SN = 1410000000\n"  // line 5: only the user codes differ, and the Set cannot send them
      "SR = 1102035\n"     // 6
      "SV = 3\n"           // 7
      "SS = 1\n"           // 8: the reader has no shutter
      "SB = 11000\n"       // 9: the same
      "SP = 1FF\n");       // 10
  const Readout r = readout_of(Protocol::Xerv3,
                               {{Id::SP, "0FF"},
                                {Id::SR, "1101035"},
                                {Id::SN, "1410020304"},
                                {Id::SB, "11000"},
                                {Id::SV, "2"}},
                               {Id::SS});
  // Four differences come back, SP, SR, SV and then SS, the one the reader lacks; SB is equal and
  // SN differs only in its user codes, so neither gives one.
  const std::vector<Difference> d = compare(p, r);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].id, Id::SP);
  EXPECT_EQ(d[0].reader.value_or(""), "0FF");
  EXPECT_EQ(d[0].file, "1FF");
  // line is where the value stands in the profile file.
  EXPECT_EQ(d[0].line, 10);
  EXPECT_EQ(d[1].id, Id::SR);
  EXPECT_EQ(d[2].id, Id::SV);
  EXPECT_EQ(d[3].id, Id::SS);
  // For SS the reader holds no value, and absent_reason tells why.
  EXPECT_FALSE(d[3].reader);
  EXPECT_NE(d[3].absent_reason.find("no shutter"), std::string_view::npos);

  // A hand-built SN difference joins three from compare, given in a scrambled order.
  const Difference sn{Id::SN, 5, "2410020304", "1410000000", {}};
  // apply_order returns SP and SV first and the line and format settings SR and SN last, whatever
  // order it is given.
  const std::vector<Difference> order = apply_order({sn, d[1], d[0], d[2]});
  std::string ids;
  for (const Difference& x : order) ids += std::string(setting(x.id).name) + " ";
  EXPECT_EQ(ids, "SP SV SR SN ");
}

}  // namespace
