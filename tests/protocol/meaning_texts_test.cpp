// The meaning texts: their file format, the fallback to English, and the two shipped files: the
// same keys in both, and every text the decoder and the settings look up present in each.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "frame_format.h"
#include "frame_meaning.h"
#include "read_file.h"
#include "setting_values.h"
#include "text_lines.h"

namespace {

using xtool::files::MeaningTexts;
using namespace xtool::protocol;

// Collects every key into an ordered set, so two text sets compare equal exactly when they hold
// the same keys, whatever order for_each_key visits them in.
std::set<std::string> keys_of(const MeaningTexts& t) {
  std::set<std::string> out;
  t.for_each_key([&](const std::string& k) { out.insert(k); });
  return out;
}

// Reads one shipped file from the test data directory and parses it with no fallback; a missing
// file records a failure and then parses an empty text, so the later checks still run and report
// their own failures.
MeaningTexts shipped(const char* name) {
  const auto bytes = xtool::files::read_file_bytes(std::string(XERV_TOOL_DATA_DIR) + "/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return MeaningTexts::parse(bytes.value_or(""), nullptr);
}

// The input holds a comment, a section header, a repeated key, a padded key, a line with no '='
// and a line with an empty key; a size of 2 shows that only hello and spaced are kept.
TEST(MeaningTexts, PlacesFallbackAndMissingKeys) {
  const MeaningTexts en = MeaningTexts::parse(
      "; a comment\n[Section]\nhello=Hello, {1} and {2}{1}\n  spaced  =  trimmed  \nhello=second\n"
      "broken line\n=no key\n",
      nullptr);
  // Places may repeat and come in any order: {2}{1} with "a" and "b" gives "ba". Hello keeps its
  // first text, so the later "hello=second" does not replace it.
  EXPECT_EQ(en.format("hello", {"a", "b"}), "Hello, a and ba");
  EXPECT_EQ(en.format("hello", {}), "Hello,  and ");  // places without arguments stay empty
  EXPECT_EQ(en.get("spaced"), "trimmed");
  // A key with no text comes back as the key itself, which is what has_key below searches decoded
  // output for.
  EXPECT_EQ(en.get("missing.key"), "missing.key");
  EXPECT_EQ(en.size(), 2u);
  // The leading byte order mark is skipped, so the first key is still found as hello.
  const MeaningTexts ja = MeaningTexts::parse("\xEF\xBB\xBFhello=こんにちは {1}\n", &en);
  EXPECT_EQ(ja.format("hello", {"x"}), "こんにちは x");
  EXPECT_EQ(ja.get("spaced"), "trimmed");  // from the fallback
}

TEST(MeaningTexts, BothShippedFilesHoldTheSameKeysAndTheBuiltInEnglishIsTheFile) {
  const MeaningTexts en = shipped("EnglishMeanings.nlf");
  const MeaningTexts ja = shipped("JapaneseMeanings.nlf");
  // More than 200 keys rules out two files that both parse to almost nothing, for which equal key
  // sets would prove little.
  EXPECT_GT(en.size(), 200u);
  EXPECT_EQ(keys_of(en), keys_of(ja));
  // The built-in english() set must hold the same keys as the shipped English file.
  EXPECT_EQ(keys_of(en), keys_of(MeaningTexts::english()));
}

// Wraps a text in a frame of the default format and keeps only the first length bytes of the
// frame's buffer, the raw bytes decode_frame takes.
std::vector<std::uint8_t> framed(std::string_view text) {
  devlink::Frame f;
  build_frame(devlink::FrameFormat{},
              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, f);
  return {f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(f.length)};
}

// A key given back for want of its text looks like "cmd.XY" or "sh.side.F".
bool has_key(const std::string& text) {
  // A match needs a listed prefix after a word boundary, a dot, then a letter, digit or
  // underscore, so "cmd.XY" matches but a sentence ending in a period does not. Being static, it
  // is compiled once for all calls.
  static const std::regex key(
      "\\b(cmd1?|set|reply1?|report1?|ctl|frame|problem|field|tracks?|ee|ic|ng|event|error|dip|"
      "reader|info|val|onoff|title|sh|ss|sp|sm|sy|sg|sv|sr|sn|sj|prompt)\\.[A-Za-z0-9_]");
  return std::regex_search(text, key);
}

// Frames of every shape, set values of every setting: each text they need is in each language.
TEST(MeaningTexts, EveryTextLookedUpIsInEachLanguage) {
  // One decoder input; last becomes the line state's last command, which the answers from the
  // reader carry, so that they decode against a command sent before.
  struct Frame {
    Protocol protocol;
    Direction direction;
    std::string text;
    std::string last;
  };
  // Both protocols and both directions, with fields split by 0x1f, unknown commands such as "XX"
  // and "ZZ", and texts holding zero bytes, which are built with an explicit length because a zero
  // would end the literal.
  const Frame frames[] = {
      {Protocol::Xerv3, Direction::ToReader, "CRF101", ""},
      {Protocol::Xerv3, Direction::ToReader,
       "CWK12A\x1f"
       "B\x1f",
       ""},
      {Protocol::Xerv3, Direction::ToReader, "PEF1", ""},
      {Protocol::Xerv3, Direction::ToReader, "PR1", ""},
      {Protocol::Xerv3, Direction::ToReader, "PT0", ""},
      {Protocol::Xerv3, Direction::ToReader, "PO0101", ""},
      {Protocol::Xerv3, Direction::ToReader, "SJ2", ""},
      {Protocol::Xerv3, Direction::ToReader, "SHFF1F30", ""},
      {Protocol::Xerv3, Direction::ToReader, std::string("IC\x00\x05\x01", 5), ""},
      {Protocol::Xerv3, Direction::ToReader, "EW3*00", ""},
      {Protocol::Xerv3, Direction::ToReader, "XX", ""},
      {Protocol::Xerv3, Direction::FromReader, "NG105", "SS"},
      {Protocol::Xerv3, Direction::FromReader, "AE2", ""},
      {Protocol::Xerv3, Direction::FromReader, "DH05", ""},
      {Protocol::Xerv3, Direction::FromReader,
       "CRC0AB\x1f"
       "3\x1f",
       "CRC"},
      {Protocol::Xerv3, Direction::FromReader,
       "CWA0\x1f"
       "4\x1f",
       "CWA"},
      {Protocol::Xerv3, Direction::FromReader, "PT0001010000", "PT0"},
      {Protocol::Xerv3, Direction::FromReader, "PSC000", "PS"},
      {Protocol::Xerv3, Direction::FromReader, "SR1101035", "SS"},
      {Protocol::Xerv3, Direction::FromReader, "SJ30A80", "SJ3"},
      {Protocol::Xerv3, Direction::FromReader, "ER3A0F", "ER3B"},
      {Protocol::Xerv3, Direction::FromReader, std::string("ID\x00\x05\x3B", 5), "IN"},
      {Protocol::Xerv3, Direction::FromReader, "SQ", ""},
      {Protocol::Xerv3, Direction::FromReader, "ZZ", ""},
      {Protocol::Xerv1, Direction::ToReader, "113", ""},
      {Protocol::Xerv1, Direction::ToReader, "<0", ""},
      {Protocol::Xerv1, Direction::ToReader, "o", ""},
      {Protocol::Xerv1, Direction::ToReader, ":012345678", ""},
      {Protocol::Xerv1, Direction::FromReader, "J1123456789", ":0123456789"},
      {Protocol::Xerv1, Direction::FromReader, "VR1.00", "VR"},
  };
  // Every check runs once per shipped file, so a text missing in one language only is reported
  // with that file's name.
  for (const char* file : {"EnglishMeanings.nlf", "JapaneseMeanings.nlf"}) {
    const MeaningTexts texts = shipped(file);
    for (const Frame& f : frames) {
      LineState s;
      s.protocol = f.protocol;
      s.last_command = f.last;
      FrameMeaning m = decode_frame(framed(f.text), f.direction, s, texts);
      // Summary, every field's name and meaning, and every problem are joined into one text, so
      // one search finds any key given back in place of its text.
      std::string all = m.summary + "\n";
      for (const Field& field : m.fields) all += field.name + "\n" + field.meaning + "\n";
      for (const std::string& p : m.problems) all += p + "\n";
      EXPECT_FALSE(has_key(all)) << file << " " << f.text << "\n" << all;
    }
    // Single bytes outside any frame, decoded in each direction with an empty line state; only
    // their summaries are checked.
    for (const std::uint8_t b : {0x06, 0x10, 0x15, 0x41}) {
      for (const Direction d : {Direction::ToReader, Direction::FromReader}) {
        const FrameMeaning m = decode_frame(std::vector<std::uint8_t>{b}, d, LineState{}, texts);
        EXPECT_FALSE(has_key(m.summary)) << file << " " << m.summary;
      }
    }
    // Every setting with values of every kind: known ones, unknown ones.
    using xtool::settings::Id;
    // Known values sit beside ones such as "XQ9Z99", "x" and the empty SY value, so the texts used
    // for values not understood must be present as well.
    const std::pair<Id, const char*> values[] = {
        {Id::SH, "FF1F30"},  {Id::SH, "RS0"},        {Id::SH, "FF1S05"}, {Id::SH, "FR1F00"},
        {Id::SH, "XQ9Z99"},  {Id::SS, "1"},          {Id::SS, "0"},      {Id::SP, "1FR"},
        {Id::SP, "0R0"},     {Id::SM, "2"},          {Id::SY, "x"},      {Id::SB, "11234"},
        {Id::SL, "0x000"},   {Id::SG, "1"},          {Id::SV, "3"},      {Id::SR, "0123105"},
        {Id::SR, "1010035"}, {Id::SN, "2531414243"}, {Id::SN, "0023"},   {Id::SJ1, "100FF"},
        {Id::SJ2, "2xx"},    {Id::SY, ""},
    };
    for (const auto& [id, value] : values) {
      // settings::meaning also looks its words up in texts, so its output is checked the same way
      // as the decoder's.
      const std::string m = xtool::settings::meaning(id, value, texts);
      EXPECT_FALSE(has_key(m)) << file << " " << value << ": " << m;
    }
  }
}

}  // namespace
