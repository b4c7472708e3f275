// read and monitor: each card's tracks as they arrive, the reports with time stamps, the read
// ended when no card comes, and Ctrl-C closing the port cleanly.
#include <signal.h>

#include <nlohmann/json.hpp>

#include "card_layout.h"
#include "ctl_fixture.h"
#include "framing.h"

namespace {

using namespace ctltest;
using Json = nlohmann::ordered_json;
using xsim::Card;
using xsim::Track;

const Card kCard{{Track::text("B4000123412341234^READER/TEST^2512"),
                  Track::text("4000123412341234=2512101"), Track::error(4), Track::none()}};

TEST(Read, EachCardsTracksOnBothProtocols) {
  for (const auto protocol : {xsim::Protocol::Xerv3, xsim::Protocol::Xerv1}) {
    const bool x3 = protocol == xsim::Protocol::Xerv3;
    Reader reader(protocol, x3 ? 1 : 2);
    reader->present_card(kCard);
    reader->present_card(kCard);
    reader.mark();
    const Result r = run({"--port", x3 ? "1" : "2", "--protocol", x3 ? "xerv3" : "xerv1", "read",
                          "--model", "KVX-B", "--count", "2", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The model, then one read command per card.
    const std::string read = x3 ? "CRC" : "1";
    EXPECT_EQ(joined(reader.commands()), joined({x3 ? "ST" : "j", read, read}));
    std::istringstream lines(r.out);
    int cards = 0;
    for (std::string line; std::getline(lines, line);) {
      const Json card = Json::parse(line);
      EXPECT_EQ(card["card"], ++cards);
      EXPECT_EQ(card["report"], "card");
      EXPECT_EQ(card["time"].get<std::string>().size(), 29u) << card["time"];  // with offset
      ASSERT_EQ(card["tracks"].size(), 3u) << line;
      EXPECT_EQ(card["tracks"][0]["data"], "B4000123412341234^READER/TEST^2512");
      EXPECT_EQ(card["tracks"][0]["length"], 34);
      EXPECT_EQ(card["tracks"][1]["result"], "OK");
      EXPECT_EQ(card["tracks"][2]["result"], "LRC ERROR");
      EXPECT_EQ(card["tracks"][2]["data"], "");
    }
    EXPECT_EQ(cards, 2);
  }
}

TEST(Read, NoCardInTimeEndsTheWaitingRead) {
  Reader reader;
  reader.mark();
  const Result r = run({"read", "--timeout", "0.5"});
  EXPECT_EQ(r.status, 75);
  EXPECT_TRUE(has(r.err, "no card in time")) << r.err;
  // The read the reader still waits on is ended.
  EXPECT_EQ(joined(reader.commands()), "ST CRC PP ");
  EXPECT_EQ(r.out, "");
}

// A report the reader sends by itself: as after a read command some other program sent, which
// is the only way a monitor sees cards. The library takes and acknowledges it.
void report(Reader& reader, const std::string& text) {
  reader->send_garbage(*xsim::frame_bytes(reader->frame_format(), text));
  ASSERT_TRUE(reader->wait_received(reader.frames() + 1, std::chrono::seconds(10)));
}

TEST(Monitor, EveryKindOfReportWithItsTimeUntilCtrlC) {
  Reader reader;
  Child monitor({"monitor", "--model", "101"});
  ASSERT_TRUE(monitor.wait_for_error_text("Ctrl-C ends"));
  reader->send_event(12);
  reader->send_error(34);
  ASSERT_TRUE(reader->wait_idle(std::chrono::seconds(10)));
  report(reader,
         "CRC" + xsim::card_data(xsim::Protocol::Xerv3, 101, reader->frame_format(), 7, kCard));
  report(reader, "CWA" + xsim::write_results(xsim::Protocol::Xerv3, 101, devlink::kUs,
                                             {'0', '0', '3', std::nullopt}));
  // The monitor asks the library's store every 50 ms: the last report printed, Ctrl-C.
  ASSERT_TRUE(monitor.wait_for_output_text("  write "));
  monitor.signal(SIGINT);
  const Result r = monitor.finish();
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_TRUE(has(r.out, "  event 12\n")) << r.out;
  EXPECT_TRUE(has(r.out, "  error 34\n")) << r.out;
  EXPECT_TRUE(has(r.out,
                  "  card 1\n  track 1  OK  34  B4000123412341234^READER/TEST^2512\n"
                  "  track 2  OK  24  4000123412341234=2512101\n  track 3  LRC ERROR  0\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "  write  track 1 OK  track 2 OK  track 3 PARITY ERROR\n")) << r.out;
  EXPECT_EQ(r.out.substr(4, 1), "-") << r.out;  // each line starts with the date and time
  // The port was closed and its lock released: the next program opens it at once.
  const Result next = run({"dip"});
  EXPECT_EQ(next.status, 0) << next.err;
}

// Without --model the monitor tells the library the same variant as read does (101), so a card
// shows its tracks; a report that still cannot be split says so instead of showing a bare card.
TEST(Monitor, SplitsTracksWithoutAModelAndSaysWhenAReportCannotBeSplit) {
  Reader reader;
  Child monitor({"monitor"});
  ASSERT_TRUE(monitor.wait_for_error_text("Ctrl-C ends"));
  report(reader,
         "CRC" + xsim::card_data(xsim::Protocol::Xerv3, 101, reader->frame_format(), 7, kCard));
  ASSERT_TRUE(monitor.wait_for_output_text("  track 3 "));
  report(reader, "CRC");  // a report with no track data at all
  ASSERT_TRUE(monitor.wait_for_output_text("could not be split"));
  monitor.signal(SIGINT);
  const Result r = monitor.finish();
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_TRUE(has(r.out, "  card 1\n  track 1  OK  34  B4000123412341234^READER/TEST^2512\n"))
      << r.out;
  EXPECT_TRUE(has(r.out,
                  "  card 2  (the report could not be split into tracks: is --model the "
                  "reader's variant?)\n"))
      << r.out;
}

TEST(Monitor, Xerv1CardsAsJsonLinesUntilItsTimeOut) {
  Reader reader(xsim::Protocol::Xerv1);
  Child monitor({"--protocol", "xerv1", "monitor", "--model", "KVX-B", "--timeout", "3", "--json"});
  ASSERT_TRUE(monitor.wait_for_error_text("Ctrl-C ends"));
  report(reader,
         "A" + xsim::card_data(xsim::Protocol::Xerv1, 101, reader->frame_format(), 7, kCard));
  const Result r = monitor.finish();
  EXPECT_EQ(r.status, 0) << r.err;
  const Json card = Json::parse(r.out);
  EXPECT_EQ(card["report"], "card");
  EXPECT_EQ(card["tracks"][1]["data"], "4000123412341234=2512101");
}

}  // namespace
