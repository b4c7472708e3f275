// The borderless "please wait" window shown over long device sequences.
#pragma once

#include <QWidget>

#include "ui_wait_window.h"

class TfrmWait : public QWidget, public Ui::TfrmWait {
  Q_OBJECT

 public:
  explicit TfrmWait(QWidget* parent = nullptr);
  void showWithText(const QString& text);
  // Progress of a sequence of known length; a count of 0 hides the bar.
  void setProgress(int done, int count);
  // A job that can stop between two of its steps shows Cancel (captioned `caption`); a press
  // asks it to stop (cancelRequested), and is the one press that reaches the tool during a call.
  void setCancellable(bool cancellable, const QString& caption = QString());
  bool cancelRequested() const { return cancel_requested_; }

 private:
  bool cancel_requested_ = false;
};
