// The main window's accessibility state "busy": set while a device call runs or the wait window
// is up, announced when it starts and when it ends, and never set by the card poll. Offscreen no
// assistive technology listens: the events are seen where the window sends them
// (Tool::busy_states), the state through the window's accessible interface.
#include "accessibility.h"
#include "reader_fixture.h"

namespace tooltest {
namespace {

using States = std::vector<bool>;

TEST(BusyState, ACallIsAnnouncedAtItsStartAndItsEnd) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 72));
  TfrmMain& w = t.w();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&w);
  EXPECT_EQ(iface->role(), QAccessible::Window);
  EXPECT_GT(iface->childCount(), 0);
  EXPECT_FALSE(accessible_busy(&w));

  std::vector<bool>& events = t.tool.busy_states;
  events.clear();
  bool busy_during = false;
  QTimer::singleShot(500, &w, [&] { busy_during = accessible_busy(&w); });
  t.reader.ignore_next(1);
  char out[17] = {};
  EXPECT_EQ(t.tool.dispatch->ProgVersion_Read(out), 904);  // a silent reader: 3 s
  EXPECT_TRUE(busy_during);
  EXPECT_FALSE(accessible_busy(&w));
  EXPECT_EQ(events, (States{true, false}));

  // A button's call likewise.
  events.clear();
  w.btnVerInfoGet->click();
  EXPECT_EQ(events, (States{true, false}));
}

TEST(BusyState, ThePollNeverSetsIt) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 73));
  TfrmMain& w = t.w();
  w.cboModel->setCurrentIndex(1);
  w.btnModel->click();
  t.reader.present_card(
      xsim::Card{{xsim::Track::text("%B42?"), xsim::Track::text("1"), xsim::Track::text("2")}});
  w.ragCommand1->setItemIndex(0);
  w.btnCommand1->click();
  ASSERT_EQ(t.status(), "MagCard_Read Command Ok!!");

  std::vector<bool>& events = t.tool.busy_states;
  events.clear();
  bool ever_busy = false;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        ever_busy = ever_busy || accessible_busy(&w);
        return !w.EdtTrk1->text().isEmpty();
      },
      5000));
  QTest::qWait(700);  // two more polls
  EXPECT_FALSE(ever_busy);
  EXPECT_TRUE(events.empty());
}

TEST(BusyState, GetAllIsBusyFromItsFirstCallToItsLast) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 74));
  TfrmMain& w = t.w();
  std::vector<bool>& events = t.tool.busy_states;
  events.clear();
  w.btnAll_Get->click();
  EXPECT_GT(t.commands().size(), 10u);
  EXPECT_EQ(events, (States{true, false}));
  EXPECT_FALSE(accessible_busy(&w));
}

}  // namespace
}  // namespace tooltest
