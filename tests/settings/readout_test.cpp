// The information sweep and the settings' calls through the dispatch layer, against the virtual
// reader in the test process: the commands on the wire, in their order, and what was read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library_binding.h"
#include "reader_fixture.h"
#include "reader_readout.h"
#include "setting_calls.h"

namespace {

using namespace xtool::settings;

class Reader {
 public:
  explicit Reader(xsim::Protocol protocol, unsigned com = 4) {
    xsim::Options o = xtest::reader_options(protocol);
    o.com = com;
    reader = std::make_unique<xsim::VirtualReader>(o);
    reader->start();
    const auto bound = xtool::bind_libraries({XERV3_DIR, XERV1_DIR}, libs, ctl);
    EXPECT_TRUE(bound.ok) << bound.error;
    d = std::make_unique<xtool::Dispatch>(libs, ctl, runner);
    d->CurrentModel = protocol == xsim::Protocol::Xerv3 ? "XERV3" : "XERV1";
    EXPECT_EQ(d->rs_PortOpen(std::to_string(com).c_str()), 0);
  }
  ~Reader() {
    d->rs_PortClose();
    reader->stop();
  }

  // The command texts the reader took, in order; the EEPROM open's access code (the library's
  // own) as "*".
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const auto& f : reader->received()) {
      if (f.kind != xsim::HostFrame::Kind::Command) continue;
      const bool open = f.text.size() == 8 && f.text.substr(0, 2) == "EO";
      const bool open1 = f.text.size() == 7 && f.text[0] == 'p';
      out.push_back(open ? "EO*" : open1 ? "p*" : f.text);
    }
    return out;
  }

  std::unique_ptr<xsim::VirtualReader> reader;
  xtool::Libraries libs;
  xtool::CtlLibraries ctl;
  xtool::DirectRunner runner;
  std::unique_ptr<xtool::Dispatch> d;
};

std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += s + " ";
  return out;
}

TEST(ReaderReadout, Xerv3ReadsEveryStepOnceInTheToolsOrder) {
  Reader r(xsim::Protocol::Xerv3);
  r.reader->set_setting("SV", "3");
  r.reader->set_eeprom("45", 0x03);
  const Readout out = read_reader(*r.d, Scope::Everything);
  EXPECT_TRUE(out.complete);
  // The version is read once (the tool reads it twice), and the protocol byte in the same
  // EEPROM access as the track formats.
  EXPECT_EQ(joined(r.commands()),
            "SP EO* ER45 ER00 ER08 ER10 ER18 ER2C EC SH SJ1 SJ2 SJ3 SJ4 PT0 SS SM VR SY SR SN "
            "SB SL SG SV ");
  std::string order;
  for (const Reading& x : out.readings) {
    order +=
        x.step.kind == SweepStep::Kind::Setting ? std::string(setting(x.step.setting).name) : "*";
    order += " ";
  }
  EXPECT_EQ(order, "SP * SH SJ1 SJ2 SJ3 SJ4 * SS SM * SY SR SN SB SL SG SV * ");
  EXPECT_EQ(out.find(Id::SV)->value, "3");
  EXPECT_EQ(out.find(SweepStep::Kind::TrackFormats)->value, "03");
  EXPECT_EQ(out.find(SweepStep::Kind::ProtocolByte)->value, "00");
  EXPECT_EQ(out.find(SweepStep::Kind::Version)->value.size(), 16u);
}

TEST(ReaderReadout, Xerv1ReadsItsStepsAndItsVersionLast) {
  Reader r(xsim::Protocol::Xerv1);
  const Readout out = read_reader(*r.d, Scope::Everything);
  EXPECT_TRUE(out.complete);
  // The write mode once (the tool reads it twice), and the version, which the tool does not read,
  // last.
  EXPECT_EQ(joined(r.commands()), "e c g f b p* s2C v k0 h VR ");
  EXPECT_EQ(out.find(Id::SR)->value, "0101035");
}

TEST(ReaderReadout, TheReadersOwnReportsLeaveOutWhatItHasNot) {
  Reader r(xsim::Protocol::Xerv3);
  r.reader->set_dip_switches("00000000");     // no shutter, cannot write
  r.reader->set_version("XSI1 1.00 240601");  // fourth character 1: no retry count
  const Readout out = read_reader(*r.d, Scope::Settings);
  EXPECT_EQ(joined(r.commands()), "SP SH SJ1 SJ2 SJ3 SJ4 PT0 VR SR SN SB SL SG SV ");
  for (const Id id : {Id::SS, Id::SM, Id::SY}) {
    ASSERT_NE(out.find(id), nullptr);
    EXPECT_TRUE(out.find(id)->absent) << setting(id).name;
  }
}

TEST(ReaderReadout, Xerv1DropsTheWriteModeItReadBeforeTheSwitchesSaidNo) {
  Reader r(xsim::Protocol::Xerv1);
  r.reader->set_dip_switches("00010000");
  const Readout out = read_reader(*r.d, Scope::Settings);
  EXPECT_EQ(joined(r.commands()), "e c g f b k0 h ");
  EXPECT_TRUE(out.find(Id::SM)->absent);
  EXPECT_FALSE(out.find(Id::SS)->absent);
}

TEST(ReaderReadout, EndsWhenNoReaderAnswersOrTheLinkIsLost) {
  Reader r(xsim::Protocol::Xerv1);
  r.reader->ignore_next(1);
  Readout out = read_reader(*r.d, Scope::Settings);
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.stop_result, 904);
  EXPECT_EQ(out.readings.size(), 1u);

  // Three answers, then silence: the fourth query fails and nothing more is sent.
  r.reader->change_state([](xsim::ReaderState& s) {
    s.answers_left = 3;
    return 0;
  });
  const std::size_t before = r.commands().size();
  out = read_reader(*r.d, Scope::Settings);
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.stop_result, 904);
  EXPECT_EQ(out.readings.size(), 4u);
  EXPECT_EQ(r.commands().size(), before + 4);

  // Asked to stop: nothing is sent.
  out = read_reader(*r.d, Scope::Settings, {nullptr, [] { return true; }});
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.stop_result, 0);
  EXPECT_EQ(r.commands().size(), before + 4);
}

TEST(SettingCalls, EachSetFormOnTheWire) {
  struct Case {
    Id id;
    const char* value;
    const char* command;
  };
  Reader r3(xsim::Protocol::Xerv3);
  const Case xerv3[] = {
      {Id::SH, "FF1S30", "SHFF1S30"}, {Id::SH, "FS0", "SHFS0"},
      {Id::SP, "1RF", "SP1RF"},       {Id::SB, "13200", "SB13200"},
      {Id::SN, "1410", "SN1410"},     {Id::SN, "2410020304", "SN2410020304"},
      {Id::SJ2, "20A80", "SJ20A80"},  {Id::SE, "E", "SEE"},
      {Id::SY, "5", "SY5"},
  };
  for (const Case& c : xerv3) {
    const Reply reply = set_setting(*r3.d, c.id, c.value);
    EXPECT_EQ(reply.result, 0) << c.command;
    EXPECT_EQ(r3.commands().back(), c.command);
  }
  EXPECT_EQ(query_setting(*r3.d, Id::SJ2).value, "20A80");
  EXPECT_EQ(r3.commands().back(), "SJ2");

  Reader r1(xsim::Protocol::Xerv1, 5);
  const Case xerv1[] = {
      {Id::SP, "1FF", "e1FF"},
      {Id::SS, "1", "h1"},
      {Id::SR, "0102035", "g0102035"},
      {Id::SN, "1410", "f1410"},
  };
  for (const Case& c : xerv1) {
    EXPECT_EQ(set_setting(*r1.d, c.id, c.value).result, 0) << c.command;
    EXPECT_EQ(r1.commands().back(), c.command);
  }
  EXPECT_EQ(query_setting(*r1.d, Id::SS).value, "1");
}

}  // namespace
