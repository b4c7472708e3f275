// The log: a panel below the pages that keeps every text the status bar showed, each with its
// time (hh:mm:ss.zzz), in order, newest last and scrolled to, and the message boxes raised by
// input checks and others, marked as such. Copy, Save as text and Clear.
#pragma once

#include <functional>

#include "saving_dock.h"

class QPlainTextEdit;
class QPushButton;

class LogDock final : public SavingDock {
  Q_OBJECT

 public:
  // `text(key)`: the window's language text of a Menu key.
  LogDock(const std::function<QString(const char*)>& text, QWidget* parent);

  // One line: the time now, the mark (if any) and the text; a text of several lines stays one
  // entry, its lines joined by " / ".
  void add(const QString& text, const QString& mark = QString());
  // The lines in order.
  QStringList lines() const;

  QPlainTextEdit* view = nullptr;
  QPushButton* btnLogCopy = nullptr;
  QPushButton* btnLogSave = nullptr;
  QPushButton* btnLogClear = nullptr;

 private:
  void save();
};
