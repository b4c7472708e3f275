// No press is lost to the card poll, and a press that comes while a device call runs is dropped
// before its handler starts, whatever way it came.
#include <QAbstractButton>
#include <chrono>
#include <functional>
#include <thread>

#include "accessibility.h"
#include "reader_fixture.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

// 200 presses of Set (the variant, whose track layout every Open clears), Command Send (a card
// read), Close and Open through the accessibility interface while the poll runs, and the reader
// reports a card after every read. Each press's click (which comes 100 ms after the press) is
// made due before a poll starts; before Close the poll also has the card to fetch. A poll that
// served events in its middle would take the click there, where the press's call is refused.
// Every press must reach the library and succeed, and every card must be shown.
TEST(Presses, NoPressIsLostToTheCardPoll) {
  xsim::Options options = reader_options(xsim::Protocol::Xerv3, 70);
  options.timing.auto_card = 0ms;  // a sample card follows every read command
  ReaderTool t(options);
  TfrmMain& w = t.w();
  w.cboModel->setCurrentIndex(1);
  w.btnModel->click();
  ASSERT_TRUE(w.Timer1->isActive());
  w.ragCommand1->setItemIndex(0);  // read a magnetic card

  const struct {
    QAbstractButton* button;
    QString done;
  } cycle[] = {{w.btnModel, "Model Setup OK !!"},
               {w.btnCommand1, "MagCard_Read Command Ok!!"},
               {w.btnPortClose, "Com Port Close OK !!"},
               {w.btnPortOpen, "Com 70Port Open OK !!"}};
  int reads = 0, cards = 0;
  for (int i = 0; i < 200; ++i) {
    const auto& step = cycle[i % 4];
    w.StatusBar1->clearMessage();
    press(step.button);
    std::this_thread::sleep_for(110ms);
    if (step.button == w.btnPortClose) {
      // The card of the read just sent, without serving events: the click stays due.
      int32_t status = 0;
      for (int waited = 0; waited < 3000; waited += 10) {
        if (t.tool.dispatch->GetStatus(&status) == 0 && (status & 1) != 0) break;
        std::this_thread::sleep_for(10ms);
      }
    }
    w.Timer1Timer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.status().isEmpty(); }, 5000))
        << "press " << i << " was lost";
    ASSERT_EQ(t.status(), step.done) << "press " << i;
    reads += step.button == w.btnCommand1;
    cards += step.button == w.btnPortClose && !w.EdtTrk1->text().isEmpty();
  }
  int sent_reads = 0;
  for (const std::string& c : t.commands()) sent_reads += c == "CRC";
  EXPECT_EQ(sent_reads, reads);
  EXPECT_EQ(cards, reads) << "a poll missed a card";
  EXPECT_TRUE(t.messages().isEmpty()) << t.messages().join("\n").toStdString();
}

// A press during a silent call, by mouse, key, program or the accessibility action: no handler
// runs (Command Send would first empty the status line and the tracks), nothing is sent, and
// Close leaves the port open.
TEST(Presses, APressByAnyWayDuringADeviceCallIsDropped) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 71));
  TfrmMain& w = t.w();
  w.cboModel->setCurrentIndex(1);
  w.btnModel->click();
  w.Timer1->stop();
  w.ragCommand1->setItemIndex(0);
  w.EdtTrk1->setText("kept");
  w.StatusBar1->showMessage("before");

  const std::pair<const char*, std::function<void()>> ways[] = {
      {"mouse", [&] { QTest::mouseClick(w.btnCommand1, Qt::LeftButton); }},
      {"key",
       [&] {
         w.btnCommand1->setFocus();
         QTest::keyClick(w.btnCommand1, Qt::Key_Space);
       }},
      {"click()", [&] { w.btnCommand1->click(); }},
      {"accessibility", [&] { press(w.btnCommand1); }},
      {"accessibility, Close", [&] { press(w.btnPortClose); }},
  };
  std::vector<std::pair<const char*, std::string>> seen;
  int at = 300;
  for (const auto& [way, act] : ways) {
    QTimer::singleShot(at, &w, [&, way = way, act = act] {
      act();
      QTest::qWait(150);  // the accessibility action clicks 100 ms after the press
      seen.emplace_back(way, t.status().toStdString());
    });
    at += 400;
  }
  t.reader.ignore_next(1);
  t.mark();
  char out[17] = {};
  EXPECT_EQ(t.tool.dispatch->ProgVersion_Read(out), 904);
  QTest::qWait(300);  // anything held back would come now

  ASSERT_EQ(seen.size(), std::size(ways));
  for (const auto& [way, status] : seen) EXPECT_EQ(status, "before") << way;
  EXPECT_EQ(t.status().toStdString(), "before");
  EXPECT_EQ(w.EdtTrk1->text().toStdString(), "kept");
  EXPECT_EQ(t.commands().size(), 1u) << "only the silent call went out";
  // The port is still open: a read goes through.
  w.btnCommand1->click();
  EXPECT_EQ(t.status(), "MagCard_Read Command Ok!!");
}

}  // namespace
}  // namespace tooltest
