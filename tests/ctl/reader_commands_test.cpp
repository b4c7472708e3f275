// version, dip, protocol, eeprom and ports on both protocols.
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ctl_fixture.h"

namespace {

using namespace ctltest;
using Json = nlohmann::ordered_json;

TEST(ReaderCommands, VersionDipAndEepromOnBothProtocols) {
  for (const auto protocol : {xsim::Protocol::Xerv3, xsim::Protocol::Xerv1}) {
    const bool x3 = protocol == xsim::Protocol::Xerv3;
    const std::string p = x3 ? "xerv3" : "xerv1";
    Reader reader(protocol, x3 ? 1 : 2);
    reader->set_version("KVX-TEST01250131");
    reader->set_dip_switches("00010000");
    reader->set_eeprom("2C", 0x5A);
    reader->set_eeprom("3E", 0x00);
    reader->set_eeprom("3F", 0x11);
    reader->set_eeprom("40", 0x22);
    const std::vector<std::string> common{"--port", x3 ? "1" : "2", "--protocol", p};
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.begin(), common.begin(), common.end());
      return run(args);
    };

    Result r = with({"version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "firmware_version   KVX-TEST01\nfirmware_date      250131\n");

    r = with({"dip", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["dip_switches"]["meaning"], "shutter, cannot write cards");

    reader.mark();
    r = with({"eeprom", "2c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2C: 5A\n");
    const std::string read_byte = x3 ? "ER2C" : "s2C";
    const std::string close = x3 ? "EC" : "v";
    EXPECT_EQ(joined(reader.commands()), joined({x3 ? "EO*" : "p*", read_byte, close}));

    // Across a row's end: the whole EEPROM is read in one command.
    r = with({"eeprom", "3E", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3E: 00 11\n40: 22\n");
    r = with({"eeprom", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Json all = Json::parse(r.out);
    EXPECT_EQ(all["count"], 128);
    EXPECT_EQ(all["data"].get<std::string>().substr(0x2C * 2, 2), "5A");
  }
}

TEST(Protocol, ReadAndChangedBothWays) {
  Reader reader;
  Result r = run({"protocol"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "reader_protocol    xerv3\nprotocol_byte      00\n");

  // The change goes through the library of the protocol the reader speaks now, after a first
  // exchange that proves it does.
  reader.mark();
  r = run({"protocol", "xerv1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(reader.commands()), "PSC PR1 ");
  EXPECT_EQ(reader->protocol(), xsim::Protocol::Xerv1);
  EXPECT_TRUE(has(r.err, "give --protocol xerv1 from now on")) << r.err;

  reader.mark();
  r = run({"--protocol", "xerv1", "protocol", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Json::parse(r.out)["reader_protocol"], "xerv1");

  reader.mark();
  r = run({"--protocol", "xerv1", "protocol", "xerv1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(reader.commands()), ":0123456789 ");
  EXPECT_TRUE(has(r.err, "already speaks xerv1; nothing changed")) << r.err;

  reader.mark();
  r = run({"--protocol", "xerv1", "protocol", "xerv3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(joined(reader.commands()), ":0123456789 <0 ");
  EXPECT_EQ(reader->protocol(), xsim::Protocol::Xerv3);

  // Opened with the wrong protocol: the first exchange fails and nothing is changed.
  reader.mark();
  r = run({"--protocol", "xerv1", "protocol", "xerv3"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has(r.err, "DataReturn")) << r.err;
  EXPECT_EQ(reader->protocol(), xsim::Protocol::Xerv3);
}

TEST(Ports, ListsWhereEachLeadsAndWhyOneCannotBeOpened) {
  Reader reader(xsim::Protocol::Xerv3, 4);
  ASSERT_EQ(::symlink("/nonexistent/tty", (xtest::com_dir() + "/COM7").c_str()), 0);
  Result r = run({"ports"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      has(r.out, "COM4  " + xtest::com_dir() + "/COM4 -> " + reader->slave_name() + "  can open\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "COM7  " + xtest::com_dir() + "/COM7  missing")) << r.out;
  r = run({"ports", "--json"});
  const Json doc = Json::parse(r.out);
  ASSERT_EQ(doc["ports"].size(), 2u);
  EXPECT_EQ(doc["ports"][0]["com"], 4);
  EXPECT_EQ(doc["ports"][0]["can_open"], true);
  EXPECT_EQ(doc["ports"][1]["can_open"], false);
}

// A program that holds the port open is named by ports, and by a command whose open it made fail;
// the virtual reader, the line's other end, is no holder.
TEST(Ports, NameTheProgramThatHoldsAPort) {
  Reader reader(xsim::Protocol::Xerv3, 4);
  const std::string slave = reader->slave_name();
  const pid_t sleeper = ::fork();
  if (sleeper == 0) {
    const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    ::dup2(fd, STDIN_FILENO);
    ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string held = "held by sleep (pid " + std::to_string(sleeper) + ")";
  Result r;
  for (int i = 0; i < 100 && !has(r.out, held); ++i) {
    if (i > 0) ::usleep(50 * 1000);  // until the child has opened the port
    r = run({"ports"});
  }
  EXPECT_TRUE(has(r.out, "COM4  " + xtest::com_dir() + "/COM4 -> " + slave + "  " + held + "\n"))
      << r.out;
  Json doc = Json::parse(run({"ports", "--json"}).out);
  EXPECT_EQ(doc["ports"][0]["can_open"], false);
  EXPECT_EQ(doc["ports"][0]["held_by"],
            Json::parse(R"([{"pid": )" + std::to_string(sleeper) + R"(, "program": "sleep"}])"));
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);

  // Another xervctl holds it through the library: the second one's open fails and names it.
  Child monitor({"monitor", "--timeout", "60", "-p", "4"});
  for (int i = 0; i < 100; ++i) {
    doc = Json::parse(run({"ports", "--json"}).out);
    if (doc["ports"][0].contains("held_by")) break;
    ::usleep(50 * 1000);
  }
  r = run({"-p", "4", "version"});
  EXPECT_EQ(r.status, 69);
  EXPECT_TRUE(has(r.err, "COM4 (rs_PortOpen): 9000: ")) << r.err;
  EXPECT_TRUE(has(r.err, "COM4 is held by xervctl (pid ")) << r.err;

  // The library's lock keeps every port closed to other programs while one is open: the one that
  // holds it is named though it holds another port.
  Reader other(xsim::Protocol::Xerv3, 5);
  r = run({"-p", "5", "version"});
  EXPECT_EQ(r.status, 69);
  EXPECT_TRUE(has(r.err, "COM5 (rs_PortOpen): 9000: ")) << r.err;
  EXPECT_TRUE(has(r.err, "the library is in use by xervctl (pid ")) << r.err;
  EXPECT_TRUE(has(r.err, "), which has a port open")) << r.err;
}

}  // namespace
