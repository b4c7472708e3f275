// The meanings in the window's language: the line monitor's meaning column and tool tips, and the
// profile dialogs' meaning column, in Japanese when the settings file selects it.
#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <chrono>
#include <cstdlib>

#include "monitor_dock.h"
#include "reader_fixture.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

// Writes lines into the pipe named by XERV_TRACE, which the monitor reads, then waits up to 5 s
// until the monitor holds that many trace lines. A failing ASSERT here returns from feed only.
void feed(TfrmMain& w, const std::vector<std::string>& lines) {
  const char* pipe = std::getenv("XERV_TRACE");
  ASSERT_NE(pipe, nullptr);
  // A non-blocking open of a FIFO for writing fails when nothing has it open for reading, so this
  // checks that the monitor is listening.
  const int fd = ::open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& line : lines) {
    const std::string l = line + "\n";
    // Each line ends with a newline, and a short write fails.
    ASSERT_EQ(::write(fd, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  ::close(fd);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (w.dckMonitor->traceLines().size() < lines.size() &&
         std::chrono::steady_clock::now() < deadline) {
    QTest::qWait(20);
  }
  ASSERT_EQ(w.dckMonitor->traceLines().size(), lines.size());
}

TEST(MeaningsInJapanese, TheLineMonitor) {
  ProgramFolder folder;
  folder.write("xervtool.ini", "[Setup]\nLanguages=Japanese\n");
  Tool tool(folder);
  TfrmMain& w = tool.w();
  EXPECT_EQ(w.dckMonitor->cmbMonitorFilter->itemText(3), "エラー");
  // The first line is a frame from host to reader, the second a reader's report whose last byte,
  // 00, is checked as its block check.
  feed(w, {"     0.010 host>rdr  02 53 53 31 03 32  |<STX>SS1<ETX>2|",
           "     0.020 rdr>host  02 41 45 32 31 03 00  |<STX>AE21<ETX>.|"});
  const QStringList lines = w.dckMonitor->shownLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains("PC → リーダー    シャッターの設定: 待機中は開く"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("リーダー → PC  ! イベントレポート: コード 21"))
      << lines[1].toStdString();
  EXPECT_EQ(w.dckMonitor->toolTipOfRow(0), "シャッターの設定: 待機中は開く\n値: 1 — 待機中は開く");
  // The tool tip holds the meaning, the value's meaning and a warning line that gives the received
  // and the correct block check.
  EXPECT_EQ(w.dckMonitor->toolTipOfRow(1),
            "イベントレポート: コード 21\nコード: 21 — イベント 21 (リーダー固有のコード)\n"
            "! ブロックチェック不一致: 受信 00、正しくは 04 (ライブラリはこのフレームを捨てます)");
}

TEST(MeaningsInJapanese, TheProfileDialogsMeaningColumn) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 62), true);
  t.reader.set_setting("SV", "3");
  t.reader.set_setting("SJ", "20A80");
  const std::string file = (t.folder.path() / "reference.ini").string();
  t.tool.next_file = QString::fromStdString(file);
  // The profile is saved with SV 3 and SJ 20A80, the reader's values are changed, and Compare then
  // lists each differing setting as name, reader's value, file's value and meaning.
  t.w().SaveProfile1->trigger();
  t.reader.set_setting("SV", "1");
  t.reader.set_setting("SJ", "200FF");
  t.w().CompareProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 1u);
  const QList<QStringList> expected{
      {"SJ2", "200FF", "20A80", "トラック 2 の送信範囲: 10 文字目から 128 文字目"},
      {"SV", "1", "3", "ブザー音量: 最大"}};
  EXPECT_EQ(t.tool.dialogs.back().rows, expected);
}

}  // namespace
}  // namespace tooltest
