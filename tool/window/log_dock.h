// The log: a panel below the pages that keeps every text the status bar showed, each with its
// time (hh:mm:ss.zzz), in order, newest last and scrolled to, and the message boxes raised by
// input checks and others, marked as such. Copy, Save as text and Clear.
#pragma once

#include <QDockWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

class LogDock final : public QDockWidget {
  Q_OBJECT

 public:
  // `text(key)`: the window's language text of a Menu key.
  LogDock(const std::function<QString(const char*)>& text, QWidget* parent);

  // One line: the time now, the mark (if any) and the text; a text of several lines stays one
  // entry, its lines joined by " / ".
  void add(const QString& text, const QString& mark = QString());
  // The lines in order.
  QStringList lines() const;

  // Asks where to save (through `choose`) and writes the lines there; empty: the save was left.
  using ChooseFile = std::function<QString()>;
  void setChooseFile(ChooseFile choose) { choose_ = std::move(choose); }
  // Says why a save failed.
  void setReport(std::function<void(const QString&)> report) { report_ = std::move(report); }

  QPlainTextEdit* view = nullptr;
  QPushButton* btnLogCopy = nullptr;
  QPushButton* btnLogSave = nullptr;
  QPushButton* btnLogClear = nullptr;

 private:
  void save();

  ChooseFile choose_;
  std::function<void(const QString&)> report_;
};
