// xervctl decode: a trace file read at the desk, as text and as JSON; a trace still written;
// lines that are no trace lines; and --trace=decoded on a live command.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <thread>

#include "ctl_fixture.h"

namespace {

using ctltest::Child;
using ctltest::has;
using ctltest::run;
using ctltest::write_file;

const char* kTrace =
    "     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)\n"
    "     0.000 host>rdr  02 53 4A 32 30 41 38 30 03 51  |<STX>SJ20A80<ETX>Q|\n"
    "     0.025 rdr>host  06  |<ACK>|\n"
    "a line of something else\n"
    "     0.577 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|\n"
    "     0.877 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|\n"
    "     0.977 host>rdr  06  |<ACK>|\n"
    "     1.000 -- rs_PortClose";  // the last line without its line end

TEST(Decode, TextForPeople) {
  const auto r = run({"decode", write_file("t.trace", kTrace)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out,
                  "     0.000 host>rdr  02 53 4A 32 30 41 38 30 03 51  |<STX>SJ20A80<ETX>Q|  set "
                  "transmission range, track 2: characters 10 to 128\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "|<ACK>|  ACK: command taken\n"));
  EXPECT_TRUE(
      has(r.out, "event report: code 21  [! report sent again: the host's ACK did not come]"));
  EXPECT_TRUE(has(r.out, "|<ACK>|  ACK of the report\n"));
  EXPECT_TRUE(has(r.out, "     1.000 -- rs_PortClose\n"));
  // The line that is no trace line is named on standard error and left out; the run goes on.
  EXPECT_FALSE(has(r.out, "something else"));
  EXPECT_TRUE(has(r.err, "line 4 skipped, not a trace line: a line of something else")) << r.err;
}

TEST(Decode, OneJsonObjectATraceLine) {
  const auto r = run({"decode", "--json", write_file("t.trace", kTrace)});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<nlohmann::json> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 7u);
  const auto note = nlohmann::json::parse(
      R"j({"time":0.0,"note":"libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)"})j");
  EXPECT_EQ(lines[0], note);
  const nlohmann::json& set = lines[1];
  EXPECT_EQ(set["time"], 0.0);
  EXPECT_EQ(set["direction"], "host>rdr");
  EXPECT_EQ(set["bytes"], "02 53 4A 32 30 41 38 30 03 51");
  EXPECT_EQ(set["summary"], "set transmission range, track 2: characters 10 to 128");
  EXPECT_EQ(set["category"], "command");
  const auto fields = nlohmann::json::parse(
      R"([{"name":"track","value":"2","meaning":""},
          {"name":"range","value":"0A80","meaning":"characters 10 to 128"}])");
  EXPECT_EQ(set["fields"], fields);
  EXPECT_EQ(set["problems"], nlohmann::json::array());
  EXPECT_EQ(lines[2]["direction"], "rdr>host");
  const auto again = nlohmann::json::array({"report sent again: the host's ACK did not come"});
  EXPECT_EQ(lines[4]["problems"], again);
  EXPECT_EQ(lines[5]["category"], "report");
}

TEST(Decode, TheProtocolAndFrameFormatGiven) {
  // Without a note of the library, --protocol says which; --format how frames are made.
  const std::string trace = "     0.100 rdr>host  68 31 0D  |h1<CR>|\n";
  const auto r = run({"decode", "--protocol", "xerv1", "--format", "none,cr,none,us",
                      write_file("t1.trace", trace)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, "|h1<CR>|  shutter: open while idle\n")) << r.out;
}

TEST(Decode, TracksNamedByTheModelGiven) {
  const std::string trace =
      "     0.327 rdr>host  02 43 52 43 30 41 42 43 1F 30 31 32 33 03 1B  "
      "|<STX>CRC0ABC<US>0123<ETX>.|\n";
  const std::string path = write_file("card.trace", trace);
  auto r = run({"decode", "--json", path});
  EXPECT_TRUE(has(r.out, R"({"name":"track field 2","value":"0123")")) << r.out;
  r = run({"decode", "--json", "--model", "5", path});
  EXPECT_TRUE(has(r.out, R"({"name":"track 2","value":"0123","meaning":"read, 3 characters"})"))
      << r.out;
  EXPECT_EQ(run({"decode", "--model", "x", path}).status, 64);
}

TEST(Decode, FilesThatCannotBeRead) {
  auto r = run({"decode", xtest::com_dir() + "/none.trace"});
  EXPECT_EQ(r.status, 66);
  EXPECT_TRUE(has(r.err, "none.trace: No such file or directory")) << r.err;
  r = run({"decode", xtest::com_dir()});
  EXPECT_EQ(r.status, 66);
}

TEST(Decode, FollowsATraceStillWritten) {
  const std::string path =
      write_file("growing.trace", "     0.000 host>rdr  02 53 53 03 03  |<STX>SS<ETX><ETX>|\n");
  Child c({"decode", "--follow", path});
  ASSERT_TRUE(c.wait_for_output_text("query shutter\n"));
  // A line written in two parts is decoded once it is whole.
  { std::ofstream(path, std::ios::app) << "     0.100 rdr>host  02 53 53"; }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  { std::ofstream(path, std::ios::app) << " 31 03 32  |<STX>SS1<ETX>2|\n"; }
  ASSERT_TRUE(c.wait_for_output_text("shutter: open while idle\n"));
  c.signal(SIGINT);
  const auto r = c.finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(has(r.err, "skipped")) << r.err;
}

TEST(Decode, TraceDecodedOnALiveCommand) {
  ctltest::Reader reader;
  const auto r = run({"--trace=decoded", "get", "shutter"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, "-- libxerv3com rs_PortOpen COM1")) << r.err;
  EXPECT_TRUE(has(r.err, "|<STX>SS<ETX><ETX>|  query shutter\n")) << r.err;
  EXPECT_TRUE(has(r.err, "  shutter: closed while idle\n")) << r.err;
  EXPECT_TRUE(has(r.out, "closed while idle"));
  EXPECT_EQ(run({"--trace=words", "get", "shutter"}).status, 64);
}

// Every frame that the library and the virtual reader exchange while info reads everything,
// under either protocol, and a card read with its report, decodes without a problem.
TEST(Decode, EveryFrameOfARealSessionDecodesCleanly) {
  for (const auto protocol : {xsim::Protocol::Xerv3, xsim::Protocol::Xerv1}) {
    const bool xerv3 = protocol == xsim::Protocol::Xerv3;
    ctltest::Reader reader(protocol);
    const std::string p = xerv3 ? "xerv3" : "xerv1";
    auto r = run({"--protocol", p, "--trace=decoded", "info"});
    EXPECT_EQ(r.status, 0) << r.err;
    reader->present_card(
        {{xsim::Track::text("ABC"), xsim::Track::text("123"), xsim::Track::text("XYZ"), {}}});
    const auto read = run({"--protocol", p, "--trace=decoded", "read", "--timeout", "10"});
    EXPECT_EQ(read.status, 0) << read.err;
    const std::string all = r.err + read.err;
    EXPECT_GT(std::count(all.begin(), all.end(), '\n'), xerv3 ? 50 : 20) << all;
    EXPECT_FALSE(has(all, "[!")) << all;
    EXPECT_FALSE(has(all, "unknown")) << all;
    EXPECT_TRUE(has(all, "card report")) << all;
    EXPECT_TRUE(has(all, "ACK of the report")) << all;
  }
}

}  // namespace

namespace {

// The meanings in Japanese: by --lang, or by the locale for text; --json stays English unless
// --lang says otherwise, so that scripts read the same words on every machine.
TEST(Decode, MeaningsInJapaneseByLangOrLocale) {
  const std::string path = write_file("ja.trace", kTrace);
  auto r = run({"decode", "--lang", "ja", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      has(r.out, "|<STX>SJ20A80<ETX>Q|  送信範囲 トラック 2の設定: 10 文字目から 128 文字目\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "[! レポートの再送: ホストの ACK が届いていません]"));
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  r = run({"decode", path});
  EXPECT_TRUE(has(r.out, "レポートへの ACK")) << r.out;
  r = run({"decode", "--json", path});
  EXPECT_TRUE(has(r.out, "\"summary\":\"ACK of the report\"")) << r.out;
  r = run({"decode", "--json", "--lang", "ja", path});
  EXPECT_TRUE(has(r.out, "\"summary\":\"レポートへの ACK\"")) << r.out;
  // A setting's meaning too.
  {
    ctltest::Reader reader;
    r = run({"get", "SV"});
    EXPECT_TRUE(has(r.out, "ブザー音量: 大")) << r.out;
  }
  ::unsetenv("LANG");
  EXPECT_EQ(run({"--lang", "fr", "decode", path}).status, 64);
}

}  // namespace
