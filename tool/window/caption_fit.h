// Captions longer than the window has room for (an older or a third party's language file, or
// the key names of a file that lacks its texts): rather than grow the window off the screen,
// every caption is cut with "…" to one common width, the widest at which the pages fit, and its
// whole text goes into its tool tip and accessible name. With the shipped texts nothing is cut.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QTabWidget;

class CaptionFit {
 public:
  // Takes the captions of every control under `root` as they are now: group titles, button,
  // radio button and label texts, page tabs, and the lists of drop-down boxes.
  explicit CaptionFit(QWidget* root);

  // Cuts the captions to the widest width at which `fits()` holds, or to the narrowest tried
  // when it never does; nothing is cut when it holds with the whole texts.
  void fit(const std::function<bool()>& fits);

  // Every size hint and layout under `root` taken afresh, so that its minimum size is that of
  // its controls as they are now.
  static void relayout(QWidget* root);

  // The width captions are cut to; 0 when none is cut.
  int width() const { return width_; }

 private:
  struct Caption {
    QPointer<QWidget> control;
    QString text;
    QString tip;   // its tool tip before
    QString name;  // its accessible name before
  };
  struct Tab {
    QPointer<QTabWidget> pages;
    int index;
    QString text;
  };
  void cutTo(int width);  // 0: whole texts
  void cutList(QComboBox* list, int width);

  QPointer<QWidget> root_;
  std::vector<Caption> captions_;
  std::vector<QPointer<QComboBox>> lists_;
  std::vector<Tab> tabs_;
  int widest_ = 0;
  int width_ = 0;
};
