// Reader profiles from the File menu against the virtual reader: saved from a reader with settings
// of its own (in the file xervctl writes and reads), compared with a second reader (the rows that
// differ), applied (exactly the differing Sets, one reset, the read-back) and compared again; a
// bad file refused with nothing sent; a reader that refuses one setting; a job cancelled
// half-way from the wait window.
#include <QProgressBar>
#include <QTest>
#include <cstdlib>

#include "reader_fixture.h"
#include "reader_profile.h"
#include "reader_state.h"
#include "wait_window.h"

namespace tooltest {
namespace {

using Commands = std::vector<std::string>;

std::string joined(const Commands& c) {
  std::string out;
  for (const std::string& s : c) out += s + ' ';
  return out;
}

// xervctl's exit status for `args` against COM `com`, with the window's port closed meanwhile.
int xervctl(ReaderTool& t, const std::string& args) {
  t.w().btnPortCloseClick();
  const std::string command = std::string("env -u XERV_TRACE ") + XERVCTL + " -p " +
                              t.reader.port() + " " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  t.w().btnPortOpenClick();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kHead = "[reader]\nformat = 1\nprotocol = xerv3\n\n[settings]\n";

// The reference reader's own settings.
void make_reference(xsim::VirtualReader& r) {
  r.set_setting("SV", "3");
  r.set_setting("SB", "13200");
  r.set_setting("SH", "FS0");
  r.set_setting("SJ", "20A80");
  r.set_setting("SG", "1");
}

TEST(ProfileMenu, SavedComparedAppliedAndComparedAgain) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 60));
  make_reference(t.reader);
  const std::string file = (t.folder.path() / "reference.ini").string();
  t.tool.next_file = QString::fromStdString(file);
  t.w().SaveProfile1->trigger();
  EXPECT_EQ(t.status(),
            QString::fromStdString("Reader settings saved to " + file + " (15 settings)"));
  const std::string text = t.folder.read("reference.ini");
  EXPECT_NE(text.find("\n[reader]\nformat = 1\nprotocol = xerv3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSV  = 3           ; buzzer volume: maximum\n"), std::string::npos);
  EXPECT_EQ(text.find("COM"), std::string::npos) << "the port is never in a profile";
  // xervctl takes the window's file: the reader it came from matches it.
  EXPECT_EQ(xervctl(t, "diff " + file), 0);

  // A second reader, with the settings of a new one.
  xsim::VirtualReader second(reader_options(xsim::Protocol::Xerv3, 61));
  second.start();
  t.w().btnPortCloseClick();
  t.w().edtComPort->setText(QString::fromStdString(second.port()));
  t.w().btnPortOpenClick();
  t.tool.next_file = QString::fromStdString(file);
  t.w().CompareProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 1u);
  const DialogSeen& compared = t.tool.dialogs.back();
  EXPECT_FALSE(compared.asks);
  EXPECT_EQ(compared.summary, "5 of 15 settings differ from the file.");
  const QList<QStringList> expected{
      {"SH", "FF1F30", "FS0", "card insertion/ejection end: front side, S0 release at once"},
      {"SJ2", "200FF", "20A80", "track 2 transmission range: characters 10 to 128"},
      {"SB", "11000", "13200",
       "buzzer operation: on; take-card prompt 300 ms on, 200 ms off; insert-card prompt 0 ms "
       "on, 0 ms off"},
      {"SG", "0", "1", "LED/buzzer timing: prompts start when the card is at the slot"},
      {"SV", "2", "3", "buzzer volume: maximum"}};
  EXPECT_EQ(compared.rows, expected);

  // Applied: the queries, exactly the five Sets, one reset, and every setting read back.
  const std::size_t seen = second.received().size();
  t.w().ApplyProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 3u);
  EXPECT_TRUE(t.tool.dialogs[1].asks);
  EXPECT_EQ(t.tool.dialogs[1].rows, expected);
  Commands sent;
  const auto frames = second.received();
  for (std::size_t i = seen; i < frames.size(); ++i) {
    if (frames[i].kind == xsim::HostFrame::Kind::Command) sent.push_back(frames[i].text);
  }
  EXPECT_EQ(joined(sent),
            "SP SH SJ1 SJ2 SJ3 SJ4 PT0 SS SM VR SY SR SN SB SL SG SV "
            "SHFS0 SJ20A80 SB13200 SG1 SV3 PR SP SH SJ1 SJ2 SJ3 SJ4 SS SM SY SR SN SB SL SG SV ");
  const DialogSeen& outcome = t.tool.dialogs[2];
  EXPECT_EQ(outcome.summary, "The reader was reset once.");
  ASSERT_EQ(outcome.rows.size(), 5);
  for (const QStringList& row : outcome.rows)
    EXPECT_EQ(row.back(), "set and proved") << row[0].toStdString();
  EXPECT_EQ(second.setting("SJ2"), "20A80");
  EXPECT_EQ(t.status(),
            QString::fromStdString("Applied " + file + ": set SH SJ2 SB SG SV, not set -"));

  // Compared again: no difference.
  t.w().CompareProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 4u);
  EXPECT_TRUE(t.tool.dialogs.back().rows.isEmpty());
  EXPECT_EQ(t.tool.dialogs.back().summary,
            "No difference: the reader matches the file (15 settings).");
  EXPECT_TRUE(t.messages().isEmpty()) << t.messages().join('\n').toStdString();
  t.tool.dispatch->rs_PortClose();
  second.stop();
}

TEST(ProfileMenu, TheWindowReadsWhatXervctlSaves) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 62));
  make_reference(t.reader);
  const std::string file = (t.folder.path() / "saved-by-xervctl.ini").string();
  ASSERT_EQ(xervctl(t, "save " + file), 0);
  t.tool.next_file = QString::fromStdString(file);
  t.w().CompareProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 1u);
  EXPECT_TRUE(t.tool.dialogs.back().rows.isEmpty());
}

// Each bad file: the box names the file, the line and the reason, and nothing goes to the reader.
TEST(ProfileMenu, ABadFileIsRefusedWithItsLineAndReasonAndNothingIsSent) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 63));
  struct Case {
    std::string text;
    std::string box;
  };
  const std::string path = (t.folder.path() / "bad.ini").string();
  const Case cases[] = {
      {kHead + "SV = 9\n", path + ":6: "},
      {kHead + "XX = 1\n", path + ":6: "},
      {"[reader]\nformat = 1\nprotocol = xerv1\n[settings]\nSV = 3\n",
       path + ":3: a profile of an xerv1 reader; the port is opened for xerv3 (nothing was sent)"},
      // What concerns the whole file names no line.
      {"", path + ": no [reader] section (nothing was sent)"},
  };
  for (QAction* item : {t.w().CompareProfile1, t.w().ApplyProfile1}) {
    for (const Case& c : cases) {
      t.folder.write("bad.ini", c.text);
      t.tool.next_file = QString::fromStdString(path);
      t.messages().clear();
      t.mark();
      item->trigger();
      ASSERT_EQ(t.messages().size(), 1) << c.text;
      EXPECT_TRUE(t.messages().front().startsWith(QString::fromStdString(c.box)))
          << t.messages().front().toStdString();
      EXPECT_TRUE(t.messages().front().endsWith("(nothing was sent)"));
      EXPECT_TRUE(t.commands().empty()) << joined(t.commands());
    }
  }
  // A file that cannot be read at all.
  t.tool.next_file = QString::fromStdString(path + ".missing");
  t.messages().clear();
  t.w().ApplyProfile1->trigger();
  ASSERT_EQ(t.messages().size(), 1);
  EXPECT_EQ(t.messages().front(),
            QString::fromStdString("Cannot read " + path + ".missing: No such file or directory"));
  EXPECT_TRUE(t.tool.dialogs.empty());
}

TEST(ProfileMenu, AReaderThatRefusesOneSettingGetsTheOthers) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 64));
  t.reader.change_state([](xsim::ReaderState& s) {
    s.refused_settings.push_back("SV");
    return 0;
  });
  t.folder.write("refused.ini", kHead + "SB = 13200\nSV = 3\nSG = 1\n");
  t.tool.next_file = QString::fromStdString((t.folder.path() / "refused.ini").string());
  t.w().ApplyProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 2u);
  const DialogSeen& outcome = t.tool.dialogs.back();
  EXPECT_EQ(outcome.summary, "SV NG !! 3\nThe reader was reset once.");
  QStringList outcomes;
  for (const QStringList& row : outcome.rows) outcomes << row[0] + ": " + row.back();
  EXPECT_EQ(outcomes,
            (QStringList{"SB: set and proved", "SG: set and proved", "SV: refused: NG !! 3"}));
  EXPECT_TRUE(joined(t.commands()).find(" SB13200 SG1 SV3 PR ") != std::string::npos)
      << joined(t.commands());
  EXPECT_EQ(t.reader.setting("SV"), "2");
}

// The reader falls silent part-way: the setting that got no answer sends the user to the line,
// not to the file, and the rest were not reached; in both languages.
TEST(ProfileMenu, ASettingThatGotNoAnswerIsNotRefused) {
  const struct {
    bool japanese;
    QStringList outcomes;
    QString summary;
  } cases[] = {
      {false,
       {"SB: set, not proved (no read-back)", "SG: no answer (904): check the line and the port",
        "SV: not reached"},
       "SG: no answer (904): check the line and the port\nThe reader was not reset: what was set "
       "takes effect at its next reset."},
      {true,
       {"SB: 設定済み、未確認 (読み戻しなし)", "SG: 応答なし (904): 回線とポートを確認してください",
        "SV: 未実行"},
       "SG: 応答なし (904): 回線とポートを確認してください\nリーダーはリセットされていません: "
       "設定した値は次のリセットで有効になります。"},
  };
  unsigned com = 57;
  for (const auto& c : cases) {
    ReaderTool t(reader_options(xsim::Protocol::Xerv3, com++), c.japanese);
    // The 17 queries of the comparison and the first Set are answered, then nothing.
    t.reader.change_state([](xsim::ReaderState& s) {
      s.answers_left = 18;
      return 0;
    });
    t.folder.write("silent.ini", kHead + "SB = 13200\nSV = 3\nSG = 1\n");
    t.tool.next_file = QString::fromStdString((t.folder.path() / "silent.ini").string());
    t.w().ApplyProfile1->trigger();
    ASSERT_EQ(t.tool.dialogs.size(), 2u);
    QStringList outcomes;
    for (const QStringList& row : t.tool.dialogs.back().rows)
      outcomes << row[0] + ": " + row.back();
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(t.tool.dialogs.back().summary, c.summary);
  }
}

// With no port open the three profile items are off, their tool tip saying why; run all the
// same, each says so before it asks for a file.
TEST(ProfileMenu, NoPortOpenSaysSoAndAsksForNothing) {
  ProgramFolder folder;
  Tool tool(folder);
  TfrmMain& w = tool.w();
  const QString why = "Open the port first: the reader's settings are read and set through it.";
  const std::pair<QAction*, void (TfrmMain::*)()> items[] = {
      {w.SaveProfile1, &TfrmMain::SaveProfile1Click},
      {w.CompareProfile1, &TfrmMain::CompareProfile1Click},
      {w.ApplyProfile1, &TfrmMain::ApplyProfile1Click},
  };
  for (const auto& [item, click] : items) {
    SCOPED_TRACE(item->objectName().toStdString());
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), why);
    tool.messages.clear();
    (w.*click)();
    EXPECT_EQ(tool.messages, QStringList{why});
  }
  EXPECT_EQ(tool.files_asked, 0);
  EXPECT_TRUE(tool.dialogs.empty());
  EXPECT_TRUE(w.File1->toolTipsVisible());
  // Opened, they are on; closed again, off.
  xsim::VirtualReader reader(reader_options(xsim::Protocol::Xerv3, 56));
  reader.start();
  w.edtComPort->setText(QString::fromStdString(reader.port()));
  w.btnPortOpenClick();
  for (const auto& [item, click] : items) EXPECT_TRUE(item->isEnabled());
  w.btnPortCloseClick();
  for (const auto& [item, click] : items) EXPECT_FALSE(item->isEnabled());
  reader.stop();
}

// The line settings and frame format go last, and the PC side, with its controls, follows the
// reader: otherwise nothing would be read back after the reset.
TEST(ProfileMenu, TheLineAndFrameFormatGoLastAndThePcSideFollows) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 59));
  t.folder.write("line.ini", kHead + "SN = 1420000000\nSR = 1102035\nSV = 1\n");
  t.tool.next_file = QString::fromStdString((t.folder.path() / "line.ini").string());
  t.w().ApplyProfile1->trigger();
  ASSERT_EQ(t.tool.dialogs.size(), 2u);
  QStringList outcomes;
  for (const QStringList& row : t.tool.dialogs.back().rows) outcomes << row[0] + ": " + row.back();
  EXPECT_EQ(outcomes,
            (QStringList{"SV: set and proved", "SR: set and proved", "SN: set and proved"}));
  const std::string c = joined(t.commands());
  EXPECT_TRUE(c.ends_with(" SV1 SR1102035 SN1420 PR SR SN SV ")) << c;
  // 19200 baud; the block check as two hexadecimal digits and CR.
  EXPECT_EQ(t.w().cboBps_PC->currentIndex(), 2);
  EXPECT_EQ(t.w().cboBCC_PC->currentIndex(), 2);
  EXPECT_EQ(t.w().cboComETX_PC->currentIndex(), 4);
}

// Cancel in the wait window, pressed with the mouse while a Set is on its way: the job stops
// before the next setting, says what was set and what was not reached, and does not reset.
TEST(ProfileMenu, CancelledHalfWayFromTheWaitWindow) {
  ReaderTool t(reader_options(xsim::Protocol::Xerv3, 65));
  t.folder.write("four.ini", kHead + "SB = 13200\nSV = 3\nSG = 1\nSH = FS0\n");
  t.tool.next_file = QString::fromStdString((t.folder.path() / "four.ini").string());
  TfrmMain& w = t.w();
  bool pressed = false;
  // The apply's progress bar runs to 4; at its second setting the press comes during the call.
  QObject::connect(w.frmWait->prgWait, &QProgressBar::valueChanged, [&](int v) {
    if (pressed || w.frmWait->prgWait->maximum() != 4 || v != 1) return;
    pressed = true;
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(w.isBusy());
      QTest::mouseClick(w.frmWait->btnCancel, Qt::LeftButton);
    });
  });
  t.w().ApplyProfile1->trigger();
  ASSERT_TRUE(pressed);
  ASSERT_EQ(t.tool.dialogs.size(), 2u);
  const DialogSeen& outcome = t.tool.dialogs.back();
  EXPECT_EQ(outcome.summary,
            "Cancelled.\nThe reader was not reset: what was set takes effect at its next reset.");
  QStringList outcomes;
  for (const QStringList& row : outcome.rows) outcomes << row[0] + ": " + row.back();
  EXPECT_EQ(outcomes,
            (QStringList{"SH: set, not proved (no read-back)", "SB: set, not proved (no read-back)",
                         "SG: not reached", "SV: not reached"}));
  const std::string c = joined(t.commands());
  EXPECT_NE(c.find(" SHFS0 SB13200 "), std::string::npos) << c;
  EXPECT_EQ(c.find("PR"), std::string::npos) << c;
  EXPECT_FALSE(w.frmWait->isVisible());
  EXPECT_FALSE(w.isBusy());
}

}  // namespace
}  // namespace tooltest
