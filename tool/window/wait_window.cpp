/*
 * Builds the borderless wait window and centres it on the primary screen; showWithText resets the
 * progress bar and Cancel on every show, so a caller wanting either sets it afterwards.
 */
#include "wait_window.h"

#include <QGuiApplication>
#include <QScreen>

TfrmWait::TfrmWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setupUi(this);
  setFixedSize(442, 123);
  setAutoFillBackground(true);
  // A press counts once: the button disables itself until setCancellable clears the request and
  // re-enables it.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    cancel_requested_ = true;
    btnCancel->setEnabled(false);
  });
}

void TfrmWait::setCancellable(bool cancellable, const QString& caption) {
  cancel_requested_ = false;
  if (!caption.isEmpty()) btnCancel->setText(caption);
  btnCancel->setEnabled(cancellable);
  btnCancel->setVisible(cancellable);
}

void TfrmWait::showWithText(const QString& text) {
  Label1->setText(text);
  setProgress(0, 0);
  setCancellable(false);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  raise();
}

// A count of 0 or below only hides the bar, leaving its old range and value.
void TfrmWait::setProgress(int done, int count) {
  prgWait->setVisible(count > 0);
  if (count > 0) {
    prgWait->setRange(0, count);
    prgWait->setValue(done);
  }
}
