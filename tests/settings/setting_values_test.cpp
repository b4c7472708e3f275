// The settings table and values: names, the checks of a value before it is sent, the Set's
// arguments built from it, the command line's words, what a comparison looks at, the meanings.
#include "setting_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setting.h"

namespace {

using namespace xtool::settings;
constexpr Protocol X3 = Protocol::Xerv3;
constexpr Protocol X1 = Protocol::Xerv1;

// Lookup ignores case and accepts aliases, so "Shutter" finds SS and "sj3" finds SJ3, while "SJ"
// alone finds nothing. The loop checks that every setting exists under Xerv3 and collects, in
// table order, the ones Xerv1 also has, so the expected string fixes both that set and its order.
TEST(SettingTable, NamesAndAliasesInAnyCaseAndWhatXerv1Has) {
  EXPECT_EQ(find_setting("ss")->id, Id::SS);
  EXPECT_EQ(find_setting("Shutter")->id, Id::SS);
  EXPECT_EQ(find_setting("sj3")->id, Id::SJ3);
  EXPECT_EQ(find_setting("SJ"), nullptr);
  EXPECT_EQ(find_setting("XX"), nullptr);
  std::string xerv1;
  for (const Setting& s : all_settings()) {
    if (has_setting(s, X1)) xerv1 += std::string(s.name) + " ";
    EXPECT_TRUE(has_setting(s, X3)) << s.name;
  }
  // The loop appends a space after each name, so the six Xerv1 settings end with a trailing space.
  EXPECT_EQ(xerv1, "SS SP SM SV SR SN ");
}

// One row of the value-check table: the check passes when the returned reason contains problem as
// a substring, so problem only needs to be a distinctive fragment of the message.
struct Check {
  Id id;
  Protocol protocol;
  const char* value;
  const char* problem;  // a part of the reason; empty: accepted
};

// The table covers length, range and per-protocol rules. SP under Xerv1 must end in FF while Xerv3
// accepts 1R0. SN mode 1413 passes under Xerv3 but Xerv1 refuses it. SH accepts a timer only after
// end modes F1 and R1, and the timer needs 3 characters.
TEST(SettingValues, EachValueIsCheckedAsItsSetTakesIt) {
  const Check cases[] = {
      {Id::SS, X3, "1", ""},
      {Id::SS, X3, "2", "must be 0 or 1"},
      {Id::SS, X3, "01", "takes 1 character"},
      {Id::SM, X1, "2", ""},
      {Id::SV, X3, "4", "0, 1, 2 or 3"},
      {Id::SY, X3, "9", ""},
      {Id::SY, X3, "A", "a digit"},
      {Id::SP, X3, "1R0", ""},
      {Id::SP, X3, "1F1", "power-off action"},
      {Id::SP, X1, "1FF", ""},
      {Id::SP, X1, "1RF", "always takes FF"},
      {Id::SH, X3, "FF0", ""},
      {Id::SH, X3, "RS0", ""},
      {Id::SH, X3, "FF1S30", ""},
      {Id::SH, X3, "FF1F00", ""},
      {Id::SH, X3, "FF0F30", "only the end modes F1 and R1 take a timer"},
      {Id::SH, X3, "FS1", "end mode"},
      {Id::SH, X3, "XF0", "side"},
      {Id::SH, X3, "FF1X30", "timer"},
      {Id::SH, X3, "FF1F3", "3 characters"},
      {Id::SB, X3, "13200", ""},
      {Id::SL, X3, "2320A", "character 1"},
      {Id::SL, X3, "1320A", "insert-card off time"},
      {Id::SE, X3, "E", ""},
      {Id::SE, X3, ";", ""},
      {Id::SE, X3, "F", "from 0 to E"},
      {Id::SR, X3, "1103125", ""},
      {Id::SR, X3, "1104125", "baud rate"},
      {Id::SN, X3, "1410", ""},
      {Id::SN, X3, "1410020304", ""},
      {Id::SN, X3, "2410", "use user codes"},
      {Id::SN, X3, "1411", "use user codes"},
      {Id::SN, X3, "1413", ""},
      {Id::SN, X1, "1413", "use user codes"},
      {Id::SN, X3, "14100203ff", "hexadecimal"},
      {Id::SN, X3, "1610", "end code"},
      {Id::SJ1, X3, "100FF", ""},
      {Id::SJ2, X3, "20a80", ""},
      {Id::SJ2, X3, "100FF", "track number 2"},
      {Id::SJ4, X3, "40GFF", "hexadecimal"},
  };
  for (const Check& c : cases) {
    const std::string why = value_problem(c.id, c.protocol, c.value);
    // An empty problem means the value must be accepted with an empty reason.
    if (*c.problem == '\0') {
      EXPECT_EQ(why, "") << setting(c.id).name << " " << c.value;
    } else {
      // This uses find rather than equality, so the wording around the fragment may change without
      // breaking the case; the full reason is printed on failure.
      EXPECT_NE(why.find(c.problem), std::string::npos)
          << setting(c.id).name << " " << c.value << ": " << why;
    }
  }
}

// One row of the word table: the words as typed on the command line and the single value they
// should join into.
struct Words {
  Id id;
  Protocol protocol;
  std::vector<std::string> words;
  const char* value;  // empty: refused
};

// A value may be given one field per word or already joined (1R0 either way). SP gets its missing
// fields filled (1 becomes 1FF). Short or surplus words are refused. SJ ranges are decimal 0 to
// 255 turned into two hex digits behind the track digit, so 10 and 255 give 10AFF; 256, -1 and
// 0x10 are refused.
TEST(SettingValues, CommandLineWordsMakeTheValueGetShows) {
  const Words cases[] = {
      {Id::SS, X3, {"1"}, "1"},
      {Id::SS, X3, {"1", "0"}, ""},
      {Id::SP, X3, {"1"}, "1FF"},
      {Id::SP, X1, {"0"}, "0FF"},
      {Id::SP, X3, {"1", "R", "0"}, "1R0"},
      {Id::SP, X3, {"1R0"}, "1R0"},
      {Id::SH, X3, {"F", "F1", "S30"}, "FF1S30"},
      {Id::SH, X3, {"F", "S0"}, "FS0"},
      {Id::SH, X3, {"FF1F30"}, "FF1F30"},
      {Id::SH, X3, {"F", "F1", "S3"}, ""},
      {Id::SH, X3, {"F", "F0", "S30"}, ""},
      {Id::SB, X3, {"1", "3", "2", "0", "0"}, "13200"},
      {Id::SB, X3, {"1", "3", "2", "0"}, ""},
      {Id::SR, X3, {"1", "1", "0", "2", "0", "3", "5"}, "1102035"},
      {Id::SN, X3, {"1", "4", "1", "0"}, "1410"},
      {Id::SN, X3, {"2", "4", "1", "0", "02", "03", "1F"}, "241002031F"},
      {Id::SN, X3, {"2", "4", "1", "0"}, ""},
      {Id::SJ1, X3, {"10", "255"}, "10AFF"},
      {Id::SJ3, X3, {"0", "0"}, "30000"},
      {Id::SJ1, X3, {"10", "256"}, ""},
      {Id::SJ1, X3, {"-1", "20"}, ""},
      {Id::SJ1, X3, {"0x10", "20"}, ""},
      {Id::SJ4, X3, {"40080"}, "40080"},
  };
  for (const Words& c : cases) {
    std::string error;
    // On refusal the reason is written into error and the optional is empty.
    const auto value = value_from_words(c.id, c.protocol, c.words, error);
    if (*c.value == '\0') {
      EXPECT_FALSE(value) << setting(c.id).name << " gave " << value.value_or("");
      EXPECT_NE(error, "") << setting(c.id).name;
    } else {
      // On refusal, value_or puts the reason into the compared text, so a failed expectation shows
      // why the words were refused.
      EXPECT_EQ(value.value_or("(refused: " + error + ")"), c.value) << setting(c.id).name;
    }
  }
}

// set_arguments splits a stored value into the strings passed to the library's Set export. Fields
// the value lacks become empty strings: FS0 gives a third "" for SH, and SN 1410 gives three empty
// user codes. SJ splits into one character and two two-character fields.
TEST(SettingValues, SetArgumentsAreTheExportsValues) {
  using V = std::vector<std::string>;
  EXPECT_EQ(set_arguments(Id::SH, X3, "FF1S30"), (V{"F", "F1", "S30"}));
  EXPECT_EQ(set_arguments(Id::SH, X3, "FS0"), (V{"F", "S0", ""}));
  EXPECT_EQ(set_arguments(Id::SP, X3, "1FF"), (V{"1", "F", "F"}));
  // The XERV1 library takes the first value and adds FF itself.
  EXPECT_EQ(set_arguments(Id::SP, X1, "1FF"), (V{"1"}));
  EXPECT_EQ(set_arguments(Id::SR, X3, "1102035"), (V{"1", "1", "0", "2", "0", "3", "5"}));
  EXPECT_EQ(set_arguments(Id::SN, X3, "1410"), (V{"1", "4", "1", "0", "", "", ""}));
  // Under Xerv1, SN passes its three user codes as two-character fields.
  EXPECT_EQ(set_arguments(Id::SN, X1, "2410020304"), (V{"2", "4", "1", "0", "02", "03", "04"}));
  EXPECT_EQ(set_arguments(Id::SJ2, X3, "20A80"), (V{"2", "0A", "80"}));
  EXPECT_EQ(set_arguments(Id::SV, X3, "3"), (V{"3"}));
}

// compared_part trims a stored SN value to the part a Set would send, so a comparison between a
// stored value and a read value ignores codes the Set cannot change.
TEST(SettingValues, AComparisonLooksAtTheUserCodesOnlyWhereTheSetSendsThem) {
  // Modes without a user code: the reader keeps its own codes, and no Set could change them.
  EXPECT_EQ(compared_part(Id::SN, X3, "1410020304"), "1410");
  EXPECT_EQ(compared_part(Id::SN, X3, "1410"), "1410");
  // With end code 1 the codes are sent under Xerv3 too, so the whole value is compared.
  EXPECT_EQ(compared_part(Id::SN, X3, "1411020304"), "1411020304");
  // Separator mode 3 carries the codes under XERV1 only.
  EXPECT_EQ(compared_part(Id::SN, X3, "1413020304"), "1413");
  EXPECT_EQ(compared_part(Id::SN, X1, "1413020304"), "1413020304");
  // Settings other than SN are compared whole.
  EXPECT_EQ(compared_part(Id::SR, X3, "1101035"), "1101035");
}

// meaning turns a value into the text shown to the user; a value it does not know, such as 7 for
// SV, is named as unknown instead.
TEST(SettingValues, MeaningsInWords) {
  EXPECT_EQ(meaning(Id::SR, "1102135"),
            "8 data bits, even parity, 1 stop bit, 19200 baud, CTS monitoring on, 3 report "
            "retries, 5 s time-out");
  EXPECT_EQ(meaning(Id::SH, "FF1S30"),
            "front side, F1 hold at the slot with a timer; take the card in after 30 s");
  // A timer of F00 reads as no time limit rather than as a zero wait.
  EXPECT_EQ(meaning(Id::SH, "FF1F00"),
            "front side, F1 hold at the slot with a timer; no time limit");
  EXPECT_EQ(meaning(Id::SB, "13200"),
            "on; take-card prompt 300 ms on, 200 ms off; insert-card prompt 0 ms on, 0 ms off");
  EXPECT_EQ(meaning(Id::SN, "2511020304"),
            "start user code, end user code, block check BCC 1 byte, separator user code; user "
            "codes 02 03 04");
  // SJ ranges read back in decimal: 0A and FF give 10 to 255.
  EXPECT_EQ(meaning(Id::SJ1, "10AFF"), "characters 10 to 255");
  EXPECT_EQ(meaning(Id::SV, "7"), "unknown value '7'");
}

}  // namespace
