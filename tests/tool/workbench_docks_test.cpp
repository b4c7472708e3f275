// The log and the line monitor: hidden at first and shown or hidden from the View menu; the log
// keeps every status text in order with its time, and input-check messages marked; the monitor
// shows a command and its answer with the exact bytes, and a report the reader sends on its own,
// while the user's own XERV_TRACE file still gets every line.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "log_dock.h"
#include "monitor_dock.h"
#include "reader_fixture.h"
#include "trace_line.h"
#include "workbench_texts.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

// The log's lines without their times, each checked for hh:mm:ss.zzz first.
QStringList log_texts(TfrmMain& w) {
  static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
  QStringList out;
  for (const QString& line : w.dckLog->lines()) {
    EXPECT_TRUE(time.match(line).hasMatch()) << line.toStdString();
    out << line.mid(13);
  }
  return out;
}

TEST(LogDock, KeepsEveryStatusTextInOrderWithInputChecksMarked) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 66));
  TfrmMain& w = t.w();
  EXPECT_FALSE(w.dckLog->isVisible());
  EXPECT_FALSE(w.dckMonitor->isVisible());
  QAction* show = w.findChild<QAction*>(QStringLiteral("Log1"));
  ASSERT_NE(show, nullptr);
  show->trigger();
  EXPECT_TRUE(w.dckLog->isVisible());

  QStringList statuses{t.status()};
  w.btnCmd_SV_Get->click();
  statuses << t.status();
  w.btnCmd_SS_Get->click();
  statuses << t.status();
  w.edtCmd_SY->clear();
  w.btnCmd_SY_Set->click();
  ASSERT_EQ(t.messages().size(), 1);
  statuses << "[input check] " + t.messages().front();
  w.btnCmd_SG_Get->click();
  statuses << t.status();
  // The same text twice is two entries.
  w.btnCmd_SG_Get->click();
  statuses << t.status();
  EXPECT_EQ(log_texts(w), statuses);
  EXPECT_EQ(w.dckLog->view->verticalScrollBar()->value(),
            w.dckLog->view->verticalScrollBar()->maximum());
  EXPECT_TRUE(w.dckLog->isVisible()) << "shown it stays";

  w.dckLog->btnLogCopy->click();
  EXPECT_EQ(QApplication::clipboard()->text(), w.dckLog->lines().join('\n') + '\n');
  t.tool.next_file = QString::fromStdString((t.folder.path() / "log.txt").string());
  w.dckLog->btnLogSave->click();
  EXPECT_EQ(QString::fromStdString(t.folder.read("log.txt")), w.dckLog->lines().join('\n') + '\n');
  w.dckLog->btnLogClear->click();
  EXPECT_TRUE(w.dckLog->lines().isEmpty());
  show->trigger();
  EXPECT_FALSE(w.dckLog->isVisible());
}

// A panel chosen from View while the other is shown comes to the front of their shared place,
// with the keyboard focus; in either order.
TEST(Panels, TheOneChosenFromViewComesToTheFrontWithTheFocus) {
  for (const bool log_first : {true, false}) {
    SCOPED_TRACE(log_first ? "log, then monitor" : "monitor, then log");
    ProgramFolder folder;
    Tool tool(folder);
    TfrmMain& w = tool.w();
    QApplication::setActiveWindow(&w);
    QDockWidget* first = log_first ? static_cast<QDockWidget*>(w.dckLog) : w.dckMonitor;
    QDockWidget* second = log_first ? static_cast<QDockWidget*>(w.dckMonitor) : w.dckLog;
    QWidget* second_view = log_first ? w.dckMonitor->view : w.dckLog->view;
    first->toggleViewAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(first->isVisible());
    second->toggleViewAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->isVisible());
    // The tabs of the panels' shared place: the chosen one's is current.
    QTabBar* tabs = nullptr;
    for (QTabBar* bar : w.findChildren<QTabBar*>()) {
      if (bar->parent() == &w) tabs = bar;
    }
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), second->windowTitle());
    EXPECT_TRUE(first->toggleViewAction()->isChecked()) << "still shown in its tab";
    EXPECT_TRUE(second_view->hasFocus());
  }
}

// Turns the event loop until the monitor shows `count` lines, for at most five seconds.
QStringList monitor_lines(TfrmMain& w, int count) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (w.dckMonitor->shownLines().size() < count && std::chrono::steady_clock::now() < deadline) {
    QTest::qWait(20);
  }
  return w.dckMonitor->shownLines();
}

// The monitor's text for a frame of `text` in the reader's frame format, or for raw bytes, with
// its meaning (marked "!" when the frame has a problem).
QString shown(const QString& direction, const xsim::Bytes& bytes, const std::string& meaning,
              bool problem = false) {
  const std::string column = xtool::fit_to_cells((problem ? "! " : "  ") + meaning,
                                                 xtool::MonitorFormat::kMeaningWidth, false);
  return direction + QString::fromStdString("  " + column + "\t" + devlink::hex_text(bytes) +
                                            "  |" + devlink::printable_text(bytes) + "|");
}
QString shown(const QString& direction, const xsim::VirtualReader& r, const std::string& text,
              const std::string& meaning) {
  return shown(direction, xsim::frame_bytes(r.frame_format(), text).value_or(xsim::Bytes{}),
               meaning);
}

// The monitor's line after its time and gap.
QString body(const QString& line) {
  return line.mid(24);
}

TEST(LineMonitor, ShowsACommandAndItsAnswerAndAReportWithTheirBytes) {
  const std::string user = xtest::com_dir() + "/user.trace";
  ::setenv("XERV_TRACE", user.c_str(), 1);
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 67));
  TfrmMain& w = t.w();
  w.findChild<QAction*>(QStringLiteral("Monitor1"))->trigger();
  EXPECT_TRUE(w.dckMonitor->isVisible());
  w.btnCmd_SV_Get->click();
  QStringList lines = monitor_lines(w, 3);
  ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
  EXPECT_TRUE(body(lines[0]).startsWith("-- libxerv3com rs_PortOpen COM67"))
      << lines[0].toStdString();
  EXPECT_EQ(body(lines[1]), shown("PC → reader", t.reader, "SV", "query buzzer volume"));
  EXPECT_EQ(body(lines[2]), shown("reader → PC", t.reader, "SV2", "buzzer volume: high"));
  // hh:mm:ss.zzz, then the gap since the line before in seconds.
  static const QRegularExpression stamp(
      QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  +[+]\\d+\\.\\d\\d\\d  "));
  EXPECT_TRUE(stamp.match(lines[2]).hasMatch()) << lines[2].toStdString();

  // A report the reader sends on its own, and the library's ACK.
  ASSERT_TRUE(t.reader.send_event(21));
  lines = monitor_lines(w, 5);
  ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
  EXPECT_EQ(body(lines[3]), shown("reader → PC", t.reader, "AE21", "event report: code 21"));
  EXPECT_EQ(body(lines[4]), shown("PC → reader", xsim::Bytes{0x06}, "ACK of the report"));
  EXPECT_TRUE(lines[4].endsWith("06  |<ACK>|"));

  // Paused, the view stands still; the lines come when it goes on.
  w.dckMonitor->btnMonitorPause->click();
  w.btnCmd_SV_Get->click();
  QTest::qWait(300);
  w.dckMonitor->drain();
  EXPECT_EQ(w.dckMonitor->shownLines().size(), 5);
  w.dckMonitor->btnMonitorPause->click();
  EXPECT_EQ(w.dckMonitor->shownLines().size(), 7);

  // Save writes the lines as the libraries write their trace: the user's own file got them too.
  t.tool.next_file = QString::fromStdString((t.folder.path() / "line.trace").string());
  w.dckMonitor->btnMonitorSave->click();
  const std::string saved = t.folder.read("line.trace");
  std::ifstream in(user);
  const std::string theirs{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(saved, theirs);
  EXPECT_NE(saved.find("host>rdr  " +
                       devlink::hex_text(*xsim::frame_bytes(t.reader.frame_format(), "SV"))),
            std::string::npos)
      << saved;
  w.dckMonitor->btnMonitorClear->click();
  EXPECT_TRUE(w.dckMonitor->shownLines().isEmpty());
  EXPECT_TRUE(w.dckMonitor->traceLines().empty());
  ::unsetenv("XERV_TRACE");
}

// Lines written into the monitor's pipe as a library writes them, taken at once.
void feed(TfrmMain& w, const std::vector<std::string>& lines) {
  const char* pipe = std::getenv("XERV_TRACE");
  ASSERT_NE(pipe, nullptr);
  const std::size_t before = w.dckMonitor->traceLines().size();
  const int fd = ::open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& line : lines) {
    const std::string l = line + "\n";
    ASSERT_EQ(::write(fd, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  ::close(fd);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (w.dckMonitor->traceLines().size() < before + lines.size() &&
         std::chrono::steady_clock::now() < deadline) {
    QTest::qWait(20);
  }
  ASSERT_EQ(w.dckMonitor->traceLines().size(), before + lines.size());
}

const std::vector<std::string> kMixedTrace = {
    "     0.000 -- libxerv3com rs_PortOpen COM3 (/dev/xerv/COM3)",
    "     0.010 host>rdr  02 53 4A 32 30 41 38 30 03 51  |<STX>SJ20A80<ETX>Q|",
    "     0.020 rdr>host  02 4E 47 31 30 35 03 3E  |<STX>NG105<ETX>>|",
    "     0.030 rdr>host  02 41 45 32 31 03 04  |<STX>AE21<ETX>.|",
    "     0.040 host>rdr  06  |<ACK>|",
    "     0.050 rdr>host  02 53 53 31 03 00  |<STX>SS1<ETX>.|",
};

// Each line's meaning in the row, its fields in the tool tip, a mark on a frame with a problem,
// the filter, and a save of the decoded lines as xervctl decode prints them.
TEST(LineMonitor, EachFrameWithItsMeaningFilteredAndSavedDecoded) {
  ProgramFolder folder;
  Tool tool(folder);
  TfrmMain& w = tool.w();
  feed(w, kMixedTrace);
  QStringList lines = w.dckMonitor->shownLines();
  ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
  const QString set = body(lines[1]);
  EXPECT_TRUE(set.startsWith("PC → reader    set transmission range, track 2: characte…\t02 53"))
      << set.toStdString();
  EXPECT_TRUE(body(lines[5]).startsWith("reader → PC  ! shutter: open while idle"))
      << lines[5].toStdString();
  EXPECT_EQ(w.dckMonitor->toolTipOfRow(1),
            "set transmission range, track 2: characters 10 to 128\ntrack: 2\n"
            "range: 0A80 — characters 10 to 128");
  EXPECT_EQ(w.dckMonitor->toolTipOfRow(5),
            "shutter: open while idle\nvalue: 1 — open while idle\n! an answer that belongs to "
            "another command (the host last sent: transmission range)\n! block check failed: 00 "
            "received, 32 expected (the libraries drop the frame)")
      << w.dckMonitor->toolTipOfRow(5).toStdString();
  EXPECT_EQ(w.dckMonitor->toolTipOfRow(0), "");  // a note has no fields

  auto filtered = [&](MonitorDock::Filter f) {
    w.dckMonitor->cmbMonitorFilter->setCurrentIndex(static_cast<int>(f));
    QStringList out;
    // The meaning after the direction (both directions are 11 characters long), up to its tab.
    for (const QString& l : w.dckMonitor->shownLines())
      out << body(l).mid(13).section('\t', 0, 0).trimmed();
    return out;
  };
  EXPECT_EQ(filtered(MonitorDock::Filter::Commands),
            QStringList({"set transmission range, track 2: characte…", "refused: code 105",
                         "! shutter: open while idle"}));
  EXPECT_EQ(filtered(MonitorDock::Filter::Reports),
            QStringList({"event report: code 21", "ACK of the report"}));
  EXPECT_EQ(filtered(MonitorDock::Filter::Errors),
            QStringList({"refused: code 105", "! shutter: open while idle"}));
  // The tool tips follow the rows shown.
  EXPECT_TRUE(w.dckMonitor->toolTipOfRow(0).startsWith("refused: code 105"));
  // Lines that come while filtered show only if they pass.
  feed(w, {"     0.060 rdr>host  15  |<NAK>|",
           "     0.070 host>rdr  02 53 53 03 03  |<STX>SS<ETX><ETX>|"});
  EXPECT_EQ(filtered(MonitorDock::Filter::Errors),
            QStringList({"refused: code 105", "! shutter: open while idle", "NAK: resend"}));
  EXPECT_EQ(filtered(MonitorDock::Filter::All).size(), 8);

  tool.next_file = QString::fromStdString((folder.path() / "decoded.txt").string());
  w.dckMonitor->btnMonitorSaveDecoded->click();
  const std::string saved = folder.read("decoded.txt");
  EXPECT_NE(saved.find("     0.010 host>rdr  02 53 4A 32 30 41 38 30 03 51  |<STX>SJ20A80<ETX>Q|  "
                       "set transmission range, track 2: characters 10 to 128\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("|<STX>SS1<ETX>.|  shutter: open while idle  [! an answer that belongs "
                       "to another command (the host last sent: transmission range); block check "
                       "failed"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("     0.000 -- libxerv3com rs_PortOpen COM3"), std::string::npos);
}

// A window that takes no lines for a while (its event loop does not turn) while a library writes
// more than the monitor keeps waiting: the rest are left out, and the panel says how many.
TEST(LineMonitor, AWindowThatFallsBehindSaysHowManyLinesItLeftOut) {
  ProgramFolder folder;
  Tool tool(folder);
  TfrmMain& w = tool.w();
  const char* pipe = std::getenv("XERV_TRACE");
  ASSERT_NE(pipe, nullptr);
  const int fd = ::open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const int lines = static_cast<int>(xtool::TraceTap::kDefaultCapacity) + 10000;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (int i = 0; i < lines && std::chrono::steady_clock::now() < deadline;) {
    const std::string line = "     1.000 rdr>host  06  |<ACK>|\n";
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      ++i;
    } else {
      std::this_thread::sleep_for(1ms);  // the pipe is full until the tap's thread reads it
    }
  }
  // Until the tap's thread has read the pipe empty.
  int waiting = 1;
  while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ::close(fd);
  w.dckMonitor->drain();
  EXPECT_GT(w.dckMonitor->dropped(), 0u);
  EXPECT_TRUE(w.dckMonitor->lblMonitorState->text().endsWith(
      QString::number(w.dckMonitor->dropped()) + " lines dropped: the monitor fell behind"))
      << w.dckMonitor->lblMonitorState->text().toStdString();
}

}  // namespace
}  // namespace tooltest

namespace tooltest {
namespace {

// The Menu keys that came with the profiles, the log and the monitor fall back to their English
// texts in a language file that lacks them; the older keys still fall back to "0".
TEST(WorkbenchTexts, MissingKeysFallBackToEnglishAndBothFilesShipEveryKey) {
  ProgramFolder folder;
  folder.write("English.nlf", "[Menu]\nMenuItems.File1=File\n");
  Tool tool(folder);
  TfrmMain& w = tool.w();
  EXPECT_EQ(w.SaveProfile1->text(), "Save reader settings…");
  EXPECT_EQ(w.CompareProfile1->text(), "Compare reader with file…");
  EXPECT_EQ(w.ApplyProfile1->text(), "Apply settings file…");
  EXPECT_EQ(w.View1->title(), "View");
  EXPECT_EQ(w.dckLog->windowTitle(), "Log");
  EXPECT_EQ(w.dckMonitor->btnMonitorPause->text(), "Pause");
  EXPECT_EQ(w.Exit1->text(), "0");
  // Above Exit, apart from it.
  const QList<QAction*> items = w.File1->actions();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0], w.SaveProfile1);
  EXPECT_EQ(items[1], w.CompareProfile1);
  EXPECT_EQ(items[2], w.ApplyProfile1);
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4], w.Exit1);

  for (const char* name : {"English.nlf", "Japanese.nlf"}) {
    const auto lang = xtool::files::Profile::load(std::string(TOOL_DATA_DIR) + "/" + name,
                                                  xtool::files::Legacy::Windows1252);
    ASSERT_TRUE(lang) << name;
    for (const WorkbenchText& t : kWorkbenchTexts) {
      const std::string text = lang->get("Menu", t.key, "");
      EXPECT_FALSE(text.empty()) << name << ": " << t.key;
      // Every placeholder of the English text is in the translation.
      for (const char* p : {"%1", "%2", "%3"}) {
        EXPECT_EQ(std::string(t.english).find(p) == std::string::npos,
                  text.find(p) == std::string::npos)
            << name << ": " << t.key;
      }
    }
  }
}

}  // namespace
}  // namespace tooltest
