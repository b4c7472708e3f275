// get and set on both protocols: the frames on the wire, the reset after a set, the values the
// reader then holds and what the program prints.
#include "ctl_fixture.h"

namespace {

using namespace ctltest;

struct SetCase {
  std::vector<std::string> args;
  std::vector<std::string> frames;  // the commands on the wire
  const char* setting;              // the reader's setting afterwards (XERV3 name)
  const char* value;
};

void check_sets(xsim::Protocol protocol, const std::vector<SetCase>& cases) {
  Reader reader(protocol);
  for (const SetCase& c : cases) {
    reader.mark();
    std::vector<std::string> args = c.args;
    if (protocol == xsim::Protocol::Xerv1) args.insert(args.begin(), {"--protocol", "xerv1"});
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << joined(args) << "\n" << r.err;
    EXPECT_EQ(joined(reader.commands()), joined(c.frames)) << joined(args);
    EXPECT_EQ(reader.setting(c.setting), c.value) << joined(args);
  }
}

TEST(Set, Xerv3SendsTheCheckedValueThenResets) {
  check_sets(xsim::Protocol::Xerv3,
             {
                 {{"set", "SV", "3"}, {"SV3", "PR"}, "SV", "3"},
                 {{"set", "power", "1"}, {"SP1FF", "PR"}, "SP", "1FF"},
                 {{"set", "sh", "F", "F1", "S30"}, {"SHFF1S30", "PR"}, "SH", "FF1S30"},
                 {{"set", "SH", "FS0"}, {"SHFS0", "PR"}, "SH", "FS0"},
                 {{"set", "range2", "10", "255"}, {"SJ20AFF", "PR"}, "SJ2", "20AFF"},
                 {{"set", "SB", "1", "3", "2", "0", "0"}, {"SB13200", "PR"}, "SB", "13200"},
                 {{"set", "SE", "E"}, {"SEE", "PR"}, "SE", "E"},
                 {{"set", "--no-reset", "SS", "1"}, {"SS1"}, "SS", "1"},
             });
}

TEST(Set, Xerv1SendsItsOwnLetters) {
  check_sets(xsim::Protocol::Xerv1,
             {
                 {{"set", "shutter", "1"}, {"h1", "<"}, "SS", "1"},
                 {{"set", "SP", "1"}, {"e1FF", "<"}, "SP", "1FF"},
                 {{"set", "SN", "1", "4", "1", "0"}, {"f1410", "<"}, "SN", "1410000000"},
             });
}

TEST(Set, TheLineSettingsSayWhatThePcSideNeedsNext) {
  Reader reader;
  Result r = run({"set", "SR", "1102035"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "--line 19200,8,even,1")) << r.err;
  EXPECT_TRUE(has(r.out, "19200 baud")) << r.out;
  r = run({"set", "SN", "1", "4", "2", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "--format stx,etx,hex,us")) << r.err;
  // The reader now frames its answers with two hexadecimal digits and CR: only a PC side set to
  // match reads them.
  r = run({"--format", "stx,etx,hex,us", "--line", "19200,8,even,1", "get", "SN"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, "1420000000")) << r.out;
}

// Modes that use no user code: the library sends the four modes alone, and the note names no
// user code either.
TEST(Set, TheFrameFormatNoteNamesOnlyWhatWasSent) {
  Reader reader;
  reader.mark();
  const Result r = run({"set", "SN", "14131B0D1F"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(reader.commands()), "SN1413 PR ");
  EXPECT_TRUE(has(r.err, "--format stx,etx,bcc,user-asked: give that from now on")) << r.err;
  EXPECT_FALSE(has(r.err, "1B")) << r.err;
}

TEST(Get, ShowsTheValueAndItsMeaningAsTextAndJson) {
  Reader reader;
  reader->set_setting("SR", "1103125");
  reader.mark();
  Result r = run({"get", "line"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "SR                 1103125      reader line settings: 8 data bits, even parity, 1 stop "
      "bit, 38400 baud, CTS monitoring on, 2 report retries, 5 s time-out\n");
  EXPECT_EQ(joined(reader.commands()), "SR ");
  r = run({"get", "SJ4", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\n  \"SJ4\": {\n    \"value\": \"400FF\",\n    \"meaning\": \"track 4 transmission "
            "range: characters 0 to 255 (the whole track)\"\n  }\n}\n");

  Reader xerv1(xsim::Protocol::Xerv1, 2);
  xerv1.mark();
  r = run({"--port", "2", "--protocol", "xerv1", "get", "volume"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, "SV                 2            buzzer volume: high")) << r.out;
  EXPECT_EQ(joined(xerv1.commands()), "b ");
}

}  // namespace
