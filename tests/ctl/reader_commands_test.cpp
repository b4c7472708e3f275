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

}  // namespace
