// Pictures of the profile menu items, the three profile dialogs and both panels, in English and
// Japanese, against the virtual reader, for a person to look at: written only when
// XERV_SHOTS_DIR names a folder (skipped otherwise).
#include <QMenu>
#include <QTest>
#include <cstdlib>

#include "log_dock.h"
#include "monitor_dock.h"
#include "reader_fixture.h"
#include "wait_window.h"

namespace tooltest {
namespace {

void shoot(bool japanese, unsigned com) {
  const char* dir = std::getenv("XERV_SHOTS_DIR");
  if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "XERV_SHOTS_DIR not set";
  const QString prefix = QString::fromLocal8Bit(dir) + (japanese ? "/ja-" : "/en-");
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, com), japanese);
  TfrmMain& w = t.w();
  t.reader.set_setting("SV", "3");
  t.reader.set_setting("SB", "13200");
  t.reader.set_setting("SJ", "20A80");
  int shown = 0;
  const QStringList names{"compare", "apply-ask", "apply-outcome"};
  t.tool.on_dialog = [&](ProfileDialog& d) {
    d.show();
    QTest::qWait(50);
    if (shown < names.size()) d.grab().save(prefix + names[shown] + ".png");
    ++shown;
    d.hide();
  };
  // The file menu, open.
  w.File1->popup(w.mapToGlobal(QPoint(10, 10)));
  QTest::qWait(50);
  w.File1->grab().save(prefix + "file-menu.png");
  w.File1->hide();
  w.View1->popup(w.mapToGlobal(QPoint(60, 10)));
  QTest::qWait(50);
  w.View1->grab().save(prefix + "view-menu.png");
  w.View1->hide();

  const std::string file = (t.folder.path() / "shot.ini").string();
  t.tool.next_file = QString::fromStdString(file);
  w.SaveProfile1->trigger();
  // Another reader's settings.
  t.reader.set_setting("SV", "1");
  t.reader.set_setting("SG", "1");
  t.reader.set_setting("SJ", "200FF");
  w.CompareProfile1->trigger();
  w.ApplyProfile1->trigger();
  // An input check for the log.
  w.edtCmd_SY->clear();
  w.btnCmd_SY_Set->click();
  w.dckLog->show();
  QTest::qWait(300);
  w.grab().save(prefix + "log.png");
  w.dckMonitor->show();
  w.dckMonitor->raise();
  ASSERT_TRUE(t.reader.send_event(21));
  QTest::qWait(400);
  w.grab().save(prefix + "monitor.png");
  // The monitor alone, wide, with a frame that has a problem and its tool tip's text beside.
  w.btnCmd_SS_Get->click();
  QTest::qWait(300);
  w.dckMonitor->setFloating(true);
  w.dckMonitor->resize(1300, 260);
  QTest::qWait(100);
  w.dckMonitor->grab().save(prefix + "monitor-lines.png");
  w.frmWait->showWithText(japanese ? QStringLiteral("しばらくお待ちください")
                                   : QStringLiteral("Please wait"));
  w.frmWait->setProgress(5, 17);
  w.frmWait->setCancellable(true, w.menuText("Profile.Cancel"));
  QTest::qWait(50);
  w.frmWait->grab().save(prefix + "wait.png");
  w.frmWait->close();
}

TEST(WorkbenchShots, English) {
  shoot(false, 68);
}
TEST(WorkbenchShots, Japanese) {
  shoot(true, 69);
}

}  // namespace
}  // namespace tooltest
