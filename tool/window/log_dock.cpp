/*
 * Builds the log panel: a read-only, unwrapped text view under Copy, Save and Clear buttons. Each
 * call to add stamps an entry with the current time and an optional mark, folds its newlines into
 * " / " so it stays one line, and scrolls to the bottom. lines splits the view's text back into
 * entries. Copy and save both build on lines; save hands the text as UTF-8 to saveBytes.
 */
#include "log_dock.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QVBoxLayout>

LogDock::LogDock(const std::function<QString(const char*)>& text, QWidget* parent)
    : SavingDock(text("MenuItems.Log1"), parent) {
  setObjectName(QStringLiteral("dckLog"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  view = new QPlainTextEdit(body);
  view->setObjectName(QStringLiteral("memLog"));
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The view is named by the dock's title, which the base constructor set from "MenuItems.Log1".
  view->setAccessibleName(windowTitle());
  // A long session's log stays in bounds; the oldest lines go first.
  view->setMaximumBlockCount(100000);
  auto* buttons = new QHBoxLayout();
  btnLogCopy = new QPushButton(text("Log.Copy"), body);
  btnLogCopy->setObjectName(QStringLiteral("btnLogCopy"));
  btnLogSave = new QPushButton(text("Log.Save"), body);
  btnLogSave->setObjectName(QStringLiteral("btnLogSave"));
  btnLogClear = new QPushButton(text("Log.Clear"), body);
  btnLogClear->setObjectName(QStringLiteral("btnLogClear"));
  buttons->addWidget(btnLogCopy);
  buttons->addWidget(btnLogSave);
  buttons->addWidget(btnLogClear);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addWidget(view);
  setWidget(body);

  connect(btnLogCopy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(lines().join(QLatin1Char('\n')) + '\n'); });
  connect(btnLogSave, &QPushButton::clicked, this, &LogDock::save);
  connect(btnLogClear, &QPushButton::clicked, view, &QPlainTextEdit::clear);
}

void LogDock::add(const QString& text, const QString& mark) {
  QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  line += QLatin1Char(' ');
  if (!mark.isEmpty()) line += mark + QLatin1Char(' ');
  // The replace works on a copy, leaving the caller's text untouched; "a\nb" becomes "a / b".
  line += QString(text).replace(QLatin1Char('\n'), QStringLiteral(" / "));
  view->appendPlainText(line);
  // Newest last and in sight.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

QStringList LogDock::lines() const {
  QStringList out = view->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty text gives one empty string, so an empty view yields an empty list rather
  // than one blank line.
  if (out.size() == 1 && out.front().isEmpty()) out.clear();
  return out;
}

void LogDock::save() {
  QString text = lines().join(QLatin1Char('\n'));
  // Unlike Copy, an empty log saves zero bytes.
  if (!text.isEmpty()) text += QLatin1Char('\n');
  saveBytes(text.toUtf8());
}
