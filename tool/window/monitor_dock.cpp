#include "monitor_dock.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

MonitorDock::MonitorDock(const std::function<QString(const char*)>& text, QWidget* parent)
    : SavingDock(text("MenuItems.Monitor1"), parent),
      text_(text),
      format_(text("Monitor.ToReader").toStdString(), text("Monitor.FromReader").toStdString()) {
  setObjectName(QStringLiteral("dckMonitor"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* buttons = new QHBoxLayout();
  btnMonitorPause = new QPushButton(text("Monitor.Pause"), body);
  btnMonitorPause->setObjectName(QStringLiteral("btnMonitorPause"));
  btnMonitorPause->setCheckable(true);
  btnMonitorClear = new QPushButton(text("Monitor.Clear"), body);
  btnMonitorClear->setObjectName(QStringLiteral("btnMonitorClear"));
  btnMonitorSave = new QPushButton(text("Monitor.Save"), body);
  btnMonitorSave->setObjectName(QStringLiteral("btnMonitorSave"));
  lblMonitorState = new QLabel(body);
  lblMonitorState->setObjectName(QStringLiteral("lblMonitorState"));
  buttons->addWidget(btnMonitorPause);
  buttons->addWidget(btnMonitorClear);
  buttons->addWidget(btnMonitorSave);
  buttons->addWidget(lblMonitorState, 1);
  view = new QPlainTextEdit(body);
  view->setObjectName(QStringLiteral("memMonitor"));
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setMaximumBlockCount(static_cast<int>(kKept));
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setAccessibleName(windowTitle());
  layout->addLayout(buttons);
  layout->addWidget(view);
  setWidget(body);

  connect(btnMonitorPause, &QPushButton::toggled, this, &MonitorDock::setPaused);
  connect(btnMonitorClear, &QPushButton::clicked, this, &MonitorDock::clear);
  connect(btnMonitorSave, &QPushButton::clicked, this, &MonitorDock::save);
  timer_.setInterval(kDrainIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &MonitorDock::drain);
}

MonitorDock::~MonitorDock() = default;

void MonitorDock::start() {
  std::string error;
  if (!tap_.start(error)) {
    off_reason_ = text_("Monitor.Off").arg(QString::fromStdString(error));
    showState();
    return;
  }
  timer_.start();
}

void MonitorDock::drain() {
  xtool::TraceTap::Batch batch = tap_.take(kBatch);
  dropped_ += batch.dropped;
  if (batch.lines.empty()) {
    if (batch.dropped != 0) showState();
    return;
  }
  QString shown;
  for (xtool::TapLine& l : batch.lines) {
    const QString line = QString::fromStdString(format_.line(l.text, l.read_at));
    raw_.push_back(std::move(l.text));
    if (paused_) {
      pending_.push_back(line);
    } else {
      if (!shown.isEmpty()) shown += QLatin1Char('\n');
      shown += line;
    }
  }
  while (raw_.size() > kKept) raw_.pop_front();
  while (pending_.size() > kKept) {
    pending_.pop_front();
    ++dropped_;
  }
  // One append for the whole batch: the view lays it out once.
  if (!shown.isEmpty()) {
    view->appendPlainText(shown);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  }
  showState();
}

QStringList MonitorDock::shownLines() const {
  QStringList out = view->toPlainText().split(QLatin1Char('\n'));
  if (out.size() == 1 && out.front().isEmpty()) out.clear();
  return out;
}

void MonitorDock::clear() {
  view->clear();
  raw_.clear();
  pending_.clear();
  dropped_ = 0;
  format_.restart();
  showState();
}

void MonitorDock::setPaused(bool paused) {
  paused_ = paused;
  if (!paused_) showPending();
  showState();
}

void MonitorDock::showPending() {
  QString shown;
  for (const QString& line : pending_) {
    if (!shown.isEmpty()) shown += QLatin1Char('\n');
    shown += line;
  }
  pending_.clear();
  if (!shown.isEmpty()) view->appendPlainText(shown);
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

void MonitorDock::showState() {
  QStringList parts;
  if (!off_reason_.isEmpty()) parts << off_reason_;
  if (paused_) parts << text_("Monitor.Paused").arg(pending_.size());
  if (dropped_ != 0) parts << text_("Monitor.Dropped").arg(dropped_);
  lblMonitorState->setText(parts.join(QStringLiteral("; ")));
}

void MonitorDock::save() {
  QByteArray text;
  for (const std::string& line : raw_) {
    text.append(line.data(), static_cast<qsizetype>(line.size()));
    text.append('\n');
  }
  saveBytes(text);
}
