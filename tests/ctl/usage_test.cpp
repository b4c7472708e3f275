// Bad usage is refused before anything is sent, and each kind of failure has its exit status
// and says what went wrong.
#include <unistd.h>

#include "ctl_fixture.h"

namespace {

using namespace ctltest;

// Every case must end with status 64 and its message on standard error. The one Reader stays up
// through all of them, so its frame count after the loop shows that none of the refusals reached
// the wire.
TEST(Usage, BadArgumentsAreRefusedWithAReasonAndNothingIsSent) {
  Reader reader;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each message is a substring that has() looks for, so a case may pin only its telling part,
  // such as "0 to 255" for a range end of 300. The last case, with no arguments at all, checks
  // that a subcommand is required.
  const Case cases[] = {
      {{"set", "SS", "7"}, "SS: 7: the shutter must be 0 or 1"},
      {{"set", "SH", "F", "F2"}, "end mode"},
      {{"set", "SJ1", "10", "300"}, "0 to 255"},
      {{"set", "SR", "1", "1"}, "its 7 characters"},
      {{"get", "XX"}, "unknown setting XX; the settings are SH (card-end)"},
      {{"--protocol", "xerv1", "get", "SH"}, "an XERV1 reader has no SH setting"},
      {{"--protocol", "xerv1", "set", "SP", "1RF"}, "always takes FF"},
      {{"--line", "1234,8,even,1", "info"}, "--line takes BAUD,BITS,PARITY,STOP"},
      {{"--format", "stx,etx,bcc", "info"}, "--format takes"},
      {{"--port", "12a", "info"}, "--port takes the COM number"},
      {{"--protocol", "xerv2", "info"}, "--protocol takes xerv3 or xerv1"},
      {{"read", "--model", "KVX-G"}, "--model takes 100 to 105 or KVX-A to KVX-F"},
      {{"read", "--count", "0"}, "--count"},
      {{"monitor", "--timeout", "-1"}, "--timeout"},
      {{"eeprom", "80"}, "00 to 7F"},
      {{"eeprom", "7F", "2"}, "the EEPROM ends at 7F"},
      {{"protocol", "xerv9"}, "xerv9 is not a protocol"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"set", "SS"}, "VALUE"},
      {{}, "A subcommand is required"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 64) << joined(c.args) << "\n" << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << joined(c.args) << "\n" << r.err;
  }
  // This is checked once, after the loop, so a frame sent by any case fails it, though the failure
  // cannot name that case.
  EXPECT_EQ(reader.frames(), 0u);
}

TEST(Usage, HelpAndVersion) {
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // "Exit status" is no command but the heading of the status list, so the help must show the
  // statuses too.
  for (const char* command : {"ports", "info", "get", "set", "version", "dip", "protocol", "read",
                              "monitor", "eeprom", "save", "diff", "apply", "Exit status"}) {
    EXPECT_TRUE(has(help.out, command)) << command;
  }
  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(has(version.out, "xervctl 1.")) << version.out;
}

TEST(ExitStatus, EachFailureHasItsStatusAndItsMeaning) {
  // 69: no such port.
  Result r = run({"--port", "9", "version"});
  EXPECT_EQ(r.status, 69) << r.err;
  EXPECT_TRUE(has(r.err, "COM9 (rs_PortOpen): 9002: no such port")) << r.err;

  // 74: a port that leads to no serial line.
  ASSERT_EQ(::symlink("/dev/null", (xtest::com_dir() + "/COM8").c_str()), 0);
  r = run({"--port", "8", "version"});
  EXPECT_EQ(r.status, 74) << r.err;
  EXPECT_TRUE(has(r.err, "-1: ")) << r.err;

  // 75: the reader does not answer (XERV1 gives up after a second).
  Reader x1(xsim::Protocol::Xerv1, 2);
  // The XERV1 reader drops the next frame, so the get waits out the one-second limit and ends with
  // 904, shown as status 75.
  x1->ignore_next(1);
  r = run({"--port", "2", "--protocol", "xerv1", "get", "volume"});
  EXPECT_EQ(r.status, 75) << r.err;
  EXPECT_TRUE(has(r.err,
                  "SV (BuzzerVolumeSet): 904: no complete answer in time: is the reader "
                  "on, and do both sides' line settings match?"))
      << r.err;

  // 76: the reader refuses: NG under XERV3, DLE under XERV1.
  Reader x3(xsim::Protocol::Xerv3, 3);
  // With SS in refused_settings the XERV3 reader answers a set of SS with NG 003, which the
  // program maps to 76.
  x3->change_state([](xsim::ReaderState& s) {
    s.refused_settings.push_back("SS");
    return 0;
  });
  r = run({"--port", "3", "set", "SS", "1"});
  EXPECT_EQ(r.status, 76) << r.err;
  EXPECT_TRUE(has(r.err, "SS (Shutter_Control_Set): 3: the reader refused the command (NG 003)"))
      << r.err;
  // The same refusal from the XERV1 reader still on port 2 comes as DLE with code 907, and it maps
  // to 76 as well.
  x1->change_state([](xsim::ReaderState& s) {
    s.refused_settings.push_back("SS");
    return 0;
  });
  r = run({"--port", "2", "--protocol", "xerv1", "set", "SS", "1"});
  EXPECT_EQ(r.status, 76) << r.err;
  EXPECT_TRUE(has(r.err, "907: the reader refused the command (DLE)")) << r.err;
}

TEST(Trace, TheWireTraceGoesToStandardError) {
  Reader reader;
  // --trace writes each frame with its direction. The check on out shows the trace stays off
  // standard output, where the value itself goes.
  const Result r = run({"--trace", "get", "SS"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "host>rdr")) << r.err;
  EXPECT_TRUE(has(r.err, "|<STX>SS<ETX>")) << r.err;
  EXPECT_FALSE(has(r.out, "host>rdr"));
}

}  // namespace
