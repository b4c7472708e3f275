// The window at its own size: 1034 x 643 at the default font in both languages, centred on the
// desktop, larger only as a larger font needs; and on every page no control squeezed below what
// its text needs or sticking out of the control that holds it.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QScreen>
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
    const QSize needed = w.minimumSizeHint();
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
      expect_nothing_clipped(w.centralWidget(), "page " + std::to_string(page));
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
  }
}

}  // namespace
}  // namespace tooltest
