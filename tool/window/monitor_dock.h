// The line monitor: a panel that shows every frame and control byte of the tool's open port as it
// goes, one line each, with the time of day, the gap since the line before, the direction, the
// bytes in hexadecimal and as text. It feeds on the libraries' wire trace through the trace tap
// and never holds a call up: the tap's thread takes the lines off the pipe, and the window takes
// them from the tap on a timer, a bounded batch each time, so that the window never stalls for
// long however fast lines come. Pause, Clear, and Save (the trace lines as the libraries wrote
// them, so one reader of traces serves both).
#pragma once

#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "saving_dock.h"
#include "trace_entry.h"
#include "trace_tap.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class MonitorDock final : public SavingDock {
  Q_OBJECT

 public:
  // How often the window takes lines from the tap, and at most how many each time.
  static constexpr int kDrainIntervalMs = 40;
  static constexpr std::size_t kBatch = 1000;
  // The lines kept for the view and for Save; the oldest go first.
  static constexpr std::size_t kKept = 50000;

  MonitorDock(const std::function<QString(const char*)>& text, QWidget* parent);
  ~MonitorDock() override;

  // Starts the tap: from the next rs_PortOpen on, the libraries' trace comes here.
  void start();
  // Takes what the tap holds now (the timer does this by itself).
  void drain();

  // The lines shown (the monitor's form) and the trace lines kept for Save.
  QStringList shownLines() const;
  const std::deque<std::string>& traceLines() const { return raw_; }
  // Lines dropped so far (the window fell behind, or the oldest went).
  std::uint64_t dropped() const { return dropped_; }

  QPlainTextEdit* view = nullptr;
  QPushButton* btnMonitorPause = nullptr;
  QPushButton* btnMonitorClear = nullptr;
  QPushButton* btnMonitorSave = nullptr;
  QLabel* lblMonitorState = nullptr;

 private:
  void clear();
  void save();
  void setPaused(bool paused);
  void showState();
  void showPending();

  std::function<QString(const char*)> text_;
  xtool::TraceTap tap_;
  xtool::MonitorFormat format_;
  QTimer timer_;
  std::deque<std::string> raw_;  // trace lines, for Save
  std::deque<QString> pending_;  // monitor lines not yet in the view (paused)
  std::uint64_t dropped_ = 0;
  bool paused_ = false;
  QString off_reason_;
};
