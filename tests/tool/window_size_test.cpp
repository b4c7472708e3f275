// The window at its own size: 1034 x 643 at the default font in both languages, centred on the
// desktop, larger only as a larger font needs; and on every page no control squeezed below what
// its text needs or sticking out of the control that holds it.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidgetItemIterator>
#include <cstdlib>
#include <string_view>

#include "window_fixture.h"

namespace tooltest {
namespace {

const struct {
  const char* what;
  const char* settings;
} kSettings[] = {
    {"English", "[Setup]\n"},
    {"Japanese", "[Setup]\nLanguages=Japanese\n"},
    {"English at 14 points", "[Setup]\nFontSize=14\n"},
    {"Japanese at 14 points", "[Setup]\nLanguages=Japanese\nFontSize=14\n"},
};

// The window over its own settings file.
struct WindowWith {
  ProgramFolder folder;
  Tool tool;
  explicit WindowWith(const char* settings) : tool(write_settings(folder, settings)) {}
  static const ProgramFolder& write_settings(const ProgramFolder& folder, const char* settings) {
    folder.write("xervtool.ini", settings);
    return folder;
  }
};

TEST(WindowSize, OwnSizeAtTheDefaultFontAndOnlyAsMuchLargerAsALargerFontNeeds) {
  for (const auto& s : kSettings) {
    SCOPED_TRACE(s.what);
    WindowWith window(s.settings);
    TfrmMain& w = window.tool.w();
    const QSize needed = w.neededSize();
    if (std::string_view(s.settings).find("FontSize") == std::string_view::npos) {
      EXPECT_EQ(w.size(), QSize(1034, 643));
      // The layout fits, with room in width for faces wider than the test machine's.
      EXPECT_LE(needed.width(), 1034 * 95 / 100);
      EXPECT_LE(needed.height(), 643);
    } else {
      EXPECT_TRUE(needed.width() > 1034 || needed.height() > 643);
      EXPECT_EQ(w.size(), QSize(1034, 643).expandedTo(needed));
    }
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Within the frame's few pixels, which the window cannot know before it shows.
    EXPECT_LE((w.geometry().center() - desktop.center()).manhattanLength(), 8);
  }
}

// Every control that shows, on every page: within the control that holds it, and at least as
// large as its text needs (unless its size is fixed on purpose, as the up-down arrows'). Lists
// and memos scroll by design, and the parts of a combo box are its own: neither is looked into.
void expect_nothing_clipped(QWidget* parent, const std::string& where) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible() || child->isWindow()) continue;
    const std::string name = where + "/" + child->objectName().toStdString() + " (" +
                             child->metaObject()->className() + ")";
    EXPECT_TRUE(parent->rect().contains(child->geometry())) << name << " sticks out";
    const QSize needed = child->minimumSizeHint();
    if (needed.isValid() && child->minimumSize() != child->maximumSize()) {
      EXPECT_GE(child->width(), needed.width()) << name << " is too narrow";
      EXPECT_GE(child->height(), needed.height()) << name << " is too low";
    }
    if (!qobject_cast<QAbstractScrollArea*>(child) && !qobject_cast<QComboBox*>(child)) {
      expect_nothing_clipped(child, name);
    }
  }
}

TEST(WindowSize, NothingIsClippedOnAnyPage) {
  for (const auto& s : kSettings) {
    SCOPED_TRACE(s.what);
    WindowWith window(s.settings);
    TfrmMain& w = window.tool.w();
    for (int page = 0; page < w.PageSetInfo->count(); ++page) {
      w.PageSetInfo->setCurrentIndex(page);
      QCoreApplication::processEvents();
      expect_nothing_clipped(w.centralwidget, "page " + std::to_string(page));
    }
  }
}

// Every topic of the explanation tree shows whole, the tree fully open: nothing to scroll sideways.
TEST(WindowSize, EveryTopicOfTheTreeShowsWhole) {
  for (const auto& s : kSettings) {
    SCOPED_TRACE(s.what);
    WindowWith window(s.settings);
    TfrmMain& w = window.tool.w();
    w.show();
    w.TreeView1->expandAll();
    QCoreApplication::processEvents();
    ASSERT_GT(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(w.TreeView1->horizontalScrollBar()->maximum(), 0);
    // None is taken for a topic longer than the tree is meant for.
    for (QTreeWidgetItemIterator it(w.TreeView1); *it; ++it)
      EXPECT_TRUE((*it)->toolTip(0).isEmpty()) << (*it)->text(0).toStdString();
  }
}

// A language file an older installation or a third party may bring: every caption of the window
// and its menu far longer than the shipped ones, one page caption of 300 characters; and a tree
// file with a topic longer than any shipped one.
void write_long_texts(const ProgramFolder& folder, bool japanese) {
  const std::string lang = japanese ? "Japanese.nlf" : "English.nlf";
  const std::string tree = japanese ? "ExplanationXERV_J.txt" : "ExplanationXERV3_E.txt";
  const std::string longer =
      japanese ? "（古い翻訳の長い見出し）" : " (a longer caption of an older translation)";
  std::string text = folder.read(lang);
  std::string out;
  std::string section;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') section = line;
    const bool caption = (section == "[frmMain]" || section == "[Menu]") &&
                         line.find('=') != std::string::npos && line.front() != ';';
    if (caption && line.starts_with("PageSetInfo.Pages[1].Caption=")) {
      line = "PageSetInfo.Pages[1].Caption=" + std::string(300, japanese ? 'W' : 'w');
    } else if (caption) {
      line += longer;
    }
    out += line + "\n";
  }
  folder.write(lang, out);
  folder.write(tree, folder.read(tree) + "\n" +
                         (japanese ? std::string(40, 'T') + "とても長い項目の名前が続く説明の見出し"
                                   : "A topic far longer than any of the shipped topics, as a "
                                     "newer manual might bring") +
                         "\n");
}

// The window over the long texts: its own size, centred, with the pages' tabs scrolling, the
// tree as wide as with the shipped topics and scrolling sideways, and cut captions whole in
// their tool tips.
TEST(WindowSize, LongCaptionsAndTopicsLeaveTheWindowItsSize) {
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    const char* settings = japanese ? "[Setup]\nLanguages=Japanese\n" : "[Setup]\n";
    int shipped_tree = 0;
    {
      WindowWith shipped(settings);
      shipped_tree = shipped.tool.w().TreeView1->width();
    }
    ProgramFolder folder;
    folder.write("xervtool.ini", settings);
    write_long_texts(folder, japanese);
    Tool tool(folder);
    TfrmMain& w = tool.w();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1034, 643));
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((w.geometry().center() - desktop.center()).manhattanLength(), 8);
    EXPECT_TRUE(desktop.contains(w.frameGeometry()));

    QTabBar* tabs = w.PageSetInfo->tabBar();
    EXPECT_TRUE(tabs->usesScrollButtons());
    EXPECT_EQ(w.PageSetInfo->tabToolTip(1), QString(300, japanese ? 'W' : 'w'));
    EXPECT_TRUE(tabs->tabText(1).endsWith(QChar(0x2026))) << tabs->tabText(1).toStdString();
    EXPECT_LE(tabs->width(), w.PageSetInfo->width());

    EXPECT_EQ(w.TreeView1->width(), shipped_tree);
    w.TreeView1->expandAll();
    QCoreApplication::processEvents();
    EXPECT_GT(w.TreeView1->horizontalScrollBar()->maximum(), 0);

    // A caption cut short shows whole in its tool tip, and assistive technology reads it whole.
    const QString open = w.btnPortOpen->toolTip();
    EXPECT_TRUE(open.endsWith(japanese ? "（古い翻訳の長い見出し）"
                                       : " (a longer caption of an older translation)"))
        << open.toStdString();
    EXPECT_TRUE(w.btnPortOpen->text().endsWith(QChar(0x2026)))
        << w.btnPortOpen->text().toStdString();
    EXPECT_EQ(w.btnPortOpen->accessibleName(), open);

    if (const char* dir = std::getenv("XERV_SHOTS_DIR"); dir && *dir) {
      for (int page : {0, 1, 4}) {
        w.PageSetInfo->setCurrentIndex(page);
        QCoreApplication::processEvents();
        w.grab().save(QString::fromLocal8Bit(dir) + (japanese ? "/ja-" : "/en-") +
                      QStringLiteral("long-captions-page%1.png").arg(page));
      }
    }
  }
}

// On a screen of 1024 x 768 the whole window, its menu included, is on the screen, and the
// pages scroll. Runs in a process of its own with that screen (ctest: ToolSmallScreen).
TEST(SmallScreen, TheWholeWindowIsOnTheScreenAndThePagesScroll) {
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  if (desktop.size() != QSize(1024, 768)) GTEST_SKIP() << "needs a 1024 x 768 screen";
  const char* const cases[] = {"[Setup]\n", "[Setup]\nLanguages=Japanese\n",
                               "[Setup]\nLanguages=Japanese\nFontSize=14\n"};
  for (int i = 0; i < 3; ++i) {
    const char* settings = cases[i];
    SCOPED_TRACE(settings);
    WindowWith window(settings);
    TfrmMain& w = window.tool.w();
    QCoreApplication::processEvents();
    EXPECT_TRUE(desktop.contains(w.frameGeometry()))
        << w.frameGeometry().x() << "," << w.frameGeometry().width();
    const QPoint menu = w.MainMenu->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(desktop.contains(menu));
    EXPECT_TRUE(
        desktop.contains(w.MainMenu->actionGeometry(w.File1->menuAction()).translated(menu)));
    // The pages keep the room they need and scroll where the window is smaller: at 14 points
    // the window needs more than the screen has.
    auto* pages = w.findChild<QScrollArea*>(QStringLiteral("scrPages"));
    ASSERT_NE(pages, nullptr);
    const QSize needed = w.neededSize();
    const QSize inner = w.centralwidget->minimumSizeHint();
    EXPECT_TRUE(w.centralwidget->width() >= inner.width() &&
                w.centralwidget->height() >= inner.height());
    if (i == 2) {
      EXPECT_TRUE(needed.width() > 1024 || needed.height() > 768);
    }
    if (needed.width() > w.width()) {
      EXPECT_GT(pages->horizontalScrollBar()->maximum(), 0);
    }
    if (needed.height() > w.height()) {
      EXPECT_GT(pages->verticalScrollBar()->maximum(), 0);
    }
    if (const char* dir = std::getenv("XERV_SHOTS_DIR"); dir && *dir) {
      w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/small-screen-%1.png").arg(i));
    }
  }
}

}  // namespace
}  // namespace tooltest
