/*
 * run posts the call to the worker and turns a local event loop until the worker's completion,
 * queued back onto this object, sets done_. Meanwhile an application-wide event filter drops input
 * outside the open window, and a single-shot timer sets the wait cursor if the call outlasts
 * kBusyCursorDelayMs.
 */
#include "window_runner.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QWindow>

WindowRunner::WindowRunner(QObject* parent) : QObject(parent) {
  cursor_timer_.setSingleShot(true);
  cursor_timer_.setInterval(kBusyCursorDelayMs);
  connect(&cursor_timer_, &QTimer::timeout, this, [this] {
    if (!running_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_shown_ = true;
  });
}

// Waits until the worker is idle before the members its completion callback uses are destroyed.
WindowRunner::~WindowRunner() {
  worker_.wait_idle();
}

int32_t WindowRunner::run(const std::function<int32_t()>& call) {
  // A run reached from inside the local loop is refused with kBusy rather than starting a second
  // call.
  if (running_) return xtool::kBusy;
  // Without a running window (start-up checks, another thread) there is nothing to keep alive.
  if (!qApp || QThread::currentThread() != qApp->thread()) return call();

  int32_t result = xtool::kBusy;
  running_ = true;
  tell(true);
  done_ = false;
  QEventLoop loop;
  loop_ = &loop;
  // If the worker refuses the call, no loop runs and result stays kBusy.
  const bool posted = worker_.post(
      [&result, &call] { result = call(); },
      [this] { QMetaObject::invokeMethod(this, &WindowRunner::finished, Qt::QueuedConnection); });
  if (posted) {
    qApp->installEventFilter(this);
    cursor_timer_.start();
    while (!done_) loop.exec();
    cursor_timer_.stop();
    qApp->removeEventFilter(this);
  }
  loop_ = nullptr;
  running_ = false;
  if (cursor_shown_) {
    QApplication::restoreOverrideCursor();
    cursor_shown_ = false;
  }
  tell(false);
  return result;
}

void WindowRunner::finished() {
  done_ = true;
  if (loop_) loop_->quit();
}

bool WindowRunner::open(QObject* watched) const {
  if (!open_) return false;
  if (auto* w = qobject_cast<QWidget*>(watched)) return w == open_ || open_->isAncestorOf(w);
  return watched == open_->windowHandle();
}

bool WindowRunner::eventFilter(QObject* watched, QEvent* event) {
  if (open(watched)) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;  // dropped: input during a call is not delivered later either
    default:
      return QObject::eventFilter(watched, event);
  }
}
