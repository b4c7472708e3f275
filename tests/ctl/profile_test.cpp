// Reader profiles end to end: saved from one reader, compared with another, applied (exactly the
// differing Sets, one reset, the read-back), compared again; the line and frame format followed on
// the PC side; bad files refused with nothing on the wire; a reader that refuses a setting and
// one that stops answering part-way.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ctl_fixture.h"

namespace {

using namespace ctltest;
using Json = nlohmann::ordered_json;

const std::string kHead = "[reader]\nformat = 1\nprotocol = xerv3\n\n[settings]\n";

TEST(Profile, SavedComparedAppliedAndComparedAgain) {
  const std::string file = xtest::com_dir() + "/reference.ini";
  {
    Reader reference;
    reference->set_setting("SV", "3");
    reference->set_setting("SB", "13200");
    reference->set_setting("SH", "FS0");
    reference->set_setting("SJ", "20A80");
    reference->set_setting("SG", "1");
    const Result saved = run({"save", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out,
              "file               " + file + "\nprotocol           xerv3\nsettings           15\n");
    // A second save does not overwrite it.
    EXPECT_EQ(run({"save", file}).status, 73);
  }
  const std::string text = read_file(file);
  EXPECT_TRUE(has(text,
                  "[reader]\nformat = 1\nprotocol = xerv3\nfirmware_version = \"XSIM3 1.00\"\n"
                  "firmware_date = \"240601\"\nsaved = "))
      << text;
  EXPECT_TRUE(has(text, "\n[settings]\nSP  = 0FF         ; power on/off operation: ")) << text;
  EXPECT_TRUE(has(text, "\nSJ2 = 20A80       ; track 2 transmission range: characters 10 to 128\n"))
      << text;
  EXPECT_TRUE(has(text, "\nSV  = 3           ; buzzer volume: maximum\n")) << text;
  EXPECT_FALSE(has(text, "COM")) << "the port is never in a profile";

  Reader reader;
  Result r = run({"diff", file});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(
      r.out,
      "SH   reader FF1F30      file FS0         card insertion/ejection end: front side, S0 "
      "release at once\n"
      "SJ2  reader 200FF       file 20A80       track 2 transmission range: characters 10 "
      "to 128\n"
      "SB   reader 11000       file 13200       buzzer operation: on; take-card prompt 300 ms "
      "on, 200 ms off; insert-card prompt 0 ms on, 0 ms off\n"
      "SG   reader 0           file 1           LED/buzzer timing: prompts start when the "
      "card is at the slot\n"
      "SV   reader 2           file 3           buzzer volume: maximum\n");
  EXPECT_TRUE(has(r.err, "5 of 15 settings differ")) << r.err;

  reader.mark();
  r = run({"apply", file});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string queries = "SP SH SJ1 SJ2 SJ3 SJ4 PT0 SS SM VR SY SR SN SB SL SG SV ";
  const std::string read_back = "SP SH SJ1 SJ2 SJ3 SJ4 SS SM SY SR SN SB SL SG SV ";
  EXPECT_EQ(joined(reader.commands()), queries + "SHFS0 SJ20A80 SB13200 SG1 SV3 PR " + read_back);
  EXPECT_TRUE(has(r.out,
                  "set                SH SJ2 SB SG SV\nnot_set            none\nreset   "
                  "           true\nread_back          matches\n"))
      << r.out;

  r = run({"diff", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(has(r.err, "the reader matches " + file + " (15 settings)")) << r.err;
  for (const char* s : {"SV", "SB", "SH", "SJ2", "SG"}) EXPECT_NE(reader.setting(s), "?");
  EXPECT_EQ(reader.setting("SJ2"), "20A80");
}

TEST(Profile, Xerv1SavedComparedAndApplied) {
  const std::string file = xtest::com_dir() + "/xerv1.ini";
  {
    Reader reference(xsim::Protocol::Xerv1);
    reference->set_setting("b", "3");
    reference->set_setting("h", "1");
    ASSERT_EQ(run({"--protocol", "xerv1", "save", file}).status, 0);
  }
  EXPECT_TRUE(has(read_file(file), "protocol = xerv1\nfirmware_version = \"XSIM1 1.00\""))
      << read_file(file);
  Reader reader(xsim::Protocol::Xerv1);
  EXPECT_EQ(run({"--protocol", "xerv1", "diff", file}).status, 1);
  reader.mark();
  const Result r = run({"--protocol", "xerv1", "apply", file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(reader.commands()), "e c g f b k0 h b3 h1 < e c g f b h ");
  EXPECT_EQ(run({"--protocol", "xerv1", "diff", file}).status, 0);
}

speed_t line_speed(const std::string& tty) {
  const int fd = ::open(tty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios t{};
  ::tcgetattr(fd, &t);
  ::close(fd);
  return cfgetospeed(&t);
}

TEST(Profile, TheLineAndFrameFormatAreSetLastAndThePcSideFollows) {
  Reader reader;
  // 19200 baud, and answers checked by two hexadecimal digits and CR: a PC side that did not
  // follow would read no answer after the reset. The frame format's modes use no user code, so
  // its Set carries none.
  const std::string file =
      write_file("line.ini", kHead + "SN = 1420000000\nSR = 1102035\nSV = 1\n");
  reader.mark();
  const Result r = run({"apply", file, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> c = reader.commands();
  ASSERT_GE(c.size(), 22u) << joined(c);
  EXPECT_EQ(joined({c.begin() + 17, c.end()}), "SV1 SR1102035 SN1420 PR SR SN SV ");
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["set"], Json({"SV", "SR", "SN"}));
  EXPECT_EQ(doc["reset"], true);
  EXPECT_EQ(doc["read_back"], "matches");
  EXPECT_EQ(line_speed(reader->slave_name()), B19200);
  // Which --line and --format to give from now on, the format's user codes left out as unsent.
  EXPECT_TRUE(has(r.err, "--line 19200,8,even,1: give that from now on")) << r.err;
  EXPECT_TRUE(has(r.err, "--format stx,etx,hex,us: give that from now on")) << r.err;
  // The next program gives the line and format the reader now has.
  EXPECT_EQ(run({"--line", "19200,8,even,1", "--format", "stx,etx,hex,us", "diff", file}).status,
            0);
}

TEST(Profile, ABadFileIsRefusedWithItsLineAndNothingIsSent) {
  Reader reader;
  struct Case {
    std::string text;
    std::string message;  // after "FILE:"
  };
  const Case cases[] = {
      {kHead + "SV = 3\nXX = 1\n", "7: unknown setting XX"},
      {kHead + "SV = 7\n", "6: SV = 7: the volume must be 0, 1, 2 or 3"},
      {kHead + "SR = 1109035\n",
       "6: SR = 1109035: the baud rate (character 4) must be 0, 1, 2 or 3"},
      {"[reader]\nformat = 2\nprotocol = xerv3\n", "2: format 2 is not one this xervctl reads"},
      {"[reader]\nformat = 1\nprotocol = xerv1\n[settings]\nSV = 1\n",
       "3: a profile of an xerv1 reader; the port is opened for xerv3 (--protocol)"},
      {"[reader]\nformat = 1\nprotocol = xerv3\nport = 1\n", "4: unknown key port in [reader]"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = write_file("bad" + std::to_string(++n) + ".ini", c.text);
    for (const char* command : {"diff", "apply"}) {
      const Result r = run({command, file});
      EXPECT_EQ(r.status, 65) << command << " " << c.text;
      EXPECT_TRUE(has(r.err, file + ":" + c.message)) << r.err;
    }
  }
  // A value of any length is quoted by its start and its length.
  const std::string file = write_file("long.ini", kHead + "SV = " + std::string(60000, '7') + "\n");
  const Result r = run({"diff", file});
  EXPECT_EQ(r.status, 65);
  EXPECT_TRUE(has(r.err, file + ":6: SV = " + std::string(32, '7') +
                             "... (60000 characters): takes 1 character"))
      << r.err.substr(0, 300);
  EXPECT_LT(r.err.size(), 200u + file.size());
  // What concerns the whole file names the file without a line.
  const struct {
    std::string name, text, message;
  } whole[] = {
      {"empty.ini", "", ": no [reader] section"},
      {"large.ini", std::string(70000, ';'), ": larger than a profile can be (64 KiB)"},
  };
  for (const auto& w : whole) {
    const std::string path = write_file(w.name, w.text);
    const Result e = run({"apply", path});
    EXPECT_EQ(e.status, 65) << w.name;
    EXPECT_EQ(e.err, "xervctl: " + path + w.message + "\n");
  }
  const Result missing = run({"apply", xtest::com_dir() + "/none.ini"});
  EXPECT_EQ(missing.status, 66) << missing.err;
  EXPECT_EQ(reader.frames(), 0u);
}

TEST(Profile, ASettingThisReaderHasNotSetsNothing) {
  Reader reader;
  reader->set_dip_switches("00001000");  // no shutter
  const std::string file = write_file("shutter.ini", kHead + "SV = 3\nSS = 1\n");
  reader.mark();
  const Result r = run({"apply", file});
  EXPECT_EQ(r.status, 65);
  EXPECT_TRUE(has(r.err, file + ":7: SS: not on this reader: the reader has no shutter")) << r.err;
  for (const std::string& c : reader.commands()) EXPECT_NE(c, "SV3");
}

TEST(Profile, AReaderThatRefusesOneSettingGetsTheOthers) {
  Reader reader;
  reader->change_state([](xsim::ReaderState& s) {
    s.refused_settings.push_back("SV");
    return 0;
  });
  const std::string file = write_file("refused.ini", kHead + "SB = 13200\nSV = 3\nSG = 1\n");
  reader.mark();
  const Result r = run({"apply", file});
  EXPECT_EQ(r.status, 76) << r.err;
  EXPECT_TRUE(has(r.err, "SV: 3: the reader refused the command (NG 003)")) << r.err;
  EXPECT_TRUE(has(r.err, "set: SB SG; not set: SV (refused)")) << r.err;
  EXPECT_TRUE(has(r.out, "not_set            SV (refused)\n")) << r.out;
  const std::string c = joined(reader.commands());
  EXPECT_TRUE(has(c, " SB13200 SG1 SV3 PR SB SG SV ")) << c;
  EXPECT_EQ(reader.setting("SB"), "13200");
  EXPECT_EQ(reader.setting("SV"), "2");
}

TEST(Profile, AReaderThatStopsAnsweringPartWay) {
  Reader reader(xsim::Protocol::Xerv1);
  const std::string file = write_file(
      "silent.ini", "[reader]\nformat = 1\nprotocol = xerv1\n[settings]\nSS = 1\nSV = 3\n");
  // The seven queries and the first Set are answered, then nothing.
  reader->change_state([](xsim::ReaderState& s) {
    s.answers_left = 8;
    return 0;
  });
  reader.mark();
  const Result r = run({"--protocol", "xerv1", "apply", file});
  EXPECT_EQ(r.status, 75) << r.err;
  EXPECT_TRUE(has(r.err, "SS: 904")) << r.err;
  EXPECT_TRUE(has(r.err,
                  "set: SV; not set: SS (no answer: check the line and the port); the reader "
                  "was not reset"))
      << r.err;
  EXPECT_EQ(joined(reader.commands()), "e c g f b k0 h b3 h1 ");
}

// Each setting not set says why, as the shared contract of apply --json has it: the reader
// refused it (its code), it got no answer (check the line), or the apply stopped before it.
TEST(Profile, EachSettingNotSetSaysWhyInJson) {
  const std::string file = write_file("why.ini", kHead + "SB = 13200\nSV = 3\nSG = 1\n");
  const struct {
    int answers;         // answers the reader gives in all (0: every one)
    const char* refuse;  // a setting it refuses
    Json set;
    Json expected;  // not_set's settings, errors and outcomes
  } cases[] = {
      {0, "SG", Json({"SB", "SV"}),
       Json::array({Json{{"setting", "SG"}, {"error", 3}, {"outcome", "refused"}}})},
      // The 17 queries and SB are answered; SG gets none, SV is not reached.
      {18, nullptr, Json({"SB"}),
       Json::array({Json{{"setting", "SG"}, {"error", 904}, {"outcome", "no answer"}},
                    Json{{"setting", "SV"}, {"error", nullptr}, {"outcome", "not reached"}}})},
  };
  for (const auto& c : cases) {
    Reader reader;
    reader->change_state([&c](xsim::ReaderState& s) {
      if (c.answers) s.answers_left = c.answers;
      if (c.refuse) s.refused_settings.push_back(c.refuse);
      return 0;
    });
    const Result r = run({"apply", file, "--json"});
    EXPECT_NE(r.status, 0);
    const Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["set"], c.set) << r.out;
    ASSERT_EQ(doc["not_set"].size(), c.expected.size()) << r.out;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      Json n = doc["not_set"][i];
      EXPECT_TRUE(n["message"].is_string()) << n;
      n.erase("message");
      EXPECT_EQ(n, c.expected[i]);
    }
  }
}

TEST(Profile, DryRunShowsAndSendsNothing) {
  Reader reader;
  const std::string file = write_file("dry.ini", kHead + "SV = 3\n");
  reader.mark();
  const Result r = run({"apply", "--dry-run", file, "--json"});
  EXPECT_EQ(r.status, 1) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["differences"][0]["setting"], "SV");
  EXPECT_EQ(doc["differences"][0]["reader"], "2");
  EXPECT_EQ(doc["differences"][0]["file"], "3");
  const std::string sent = joined(reader.commands());
  EXPECT_FALSE(has(sent, "SV3") || has(sent, "PR")) << sent;
  EXPECT_EQ(reader.setting("SV"), "2");
}

// A profile from standard input ("-"), as a configuration engine pipes in the settings it holds:
// applied and compared as a file is, named "standard input" in messages; a bad one sends nothing.
TEST(Profile, FromStandardInput) {
  Reader reader;
  Result r = run_with_input({"apply", "-", "--json"}, kHead + "SV = 3\nSS = 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["file"], "standard input");
  EXPECT_EQ(doc["set"], Json::parse(R"(["SV"])"));
  EXPECT_EQ(doc["read_back"], "matches");
  EXPECT_EQ(reader.setting("SV"), "3");
  r = run_with_input({"diff", "-"}, kHead + "SV = 3\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "the reader matches standard input (1 settings)")) << r.err;

  reader.mark();
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {kHead + "SV = 7\n", "standard input:6: SV = 7: the volume must be 0, 1, 2 or 3"},
      {"", "no [reader] section"},
      {std::string(64 * 1024 + 1, '#'), "larger than a profile can be (64 KiB)"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"diff", "apply"}) {
      r = run_with_input({command, "-"}, c.input);
      EXPECT_EQ(r.status, 65) << command << " " << c.input.size();
      EXPECT_TRUE(has(r.err, c.message)) << r.err;
    }
  }
  EXPECT_EQ(reader.commands().size(), 0u);
}

}  // namespace
