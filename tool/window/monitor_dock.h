// The line monitor: a panel that shows every frame and control byte of the tool's open port as it
// goes, one line each, with the time of day, the gap since the line before, the direction, what
// the frame means (the protocol decoder's one-line summary, marked "!" when something is wrong
// with the frame; its fields and problems in the line's tool tip), the bytes in hexadecimal and as
// text. A filter shows all lines, commands and their answers, reports, or errors only. It feeds
// on the libraries' wire trace through the trace tap and never holds a call up: the tap's thread
// takes the lines off the pipe, and the window takes them from the tap on a timer, a bounded
// batch each time, so that the window never stalls for long however fast lines come. Pause,
// Clear, Save (the trace lines as the libraries wrote them, so one reader of traces serves both)
// and Save decoded (each line with its meaning, as `xervctl decode` prints it).
#pragma once

#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "saving_dock.h"
#include "trace_decoder.h"
#include "trace_entry.h"
#include "trace_tap.h"

class QComboBox;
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

  // What the filter shows, in the order of its list.
  enum class Filter { All, Commands, Reports, Errors };

  MonitorDock(const std::function<QString(const char*)>& text, QWidget* parent);
  ~MonitorDock() override;

  // The meanings' language (the window's); English until set.
  void setMeaningTexts(const xtool::files::MeaningTexts& texts);
  // Japanese lines: the fixed font takes its Japanese glyphs from this monospaced family, so
  // that no line is drawn in a fallback font of its own and the columns keep their places.
  void setJapaneseFamily(const QString& family);
  // The connection model the window has just set: card reports name their tracks by it.
  void setModel(int model);
  // Starts the tap: from the next rs_PortOpen on, the libraries' trace comes here.
  void start();
  // Takes what the tap holds now (the timer does this by itself).
  void drain();

  // The lines shown (the monitor's form) and the trace lines kept for Save.
  QStringList shownLines() const;
  const std::deque<std::string>& traceLines() const { return raw_; }
  // The tool tip of the line shown at `row` (0 the first): the meaning, its fields and problems.
  QString toolTipOfRow(int row) const;
  // Lines dropped so far (the window fell behind, or the oldest went).
  std::uint64_t dropped() const { return dropped_; }

  QPlainTextEdit* view = nullptr;
  QPushButton* btnMonitorPause = nullptr;
  QPushButton* btnMonitorClear = nullptr;
  QPushButton* btnMonitorSave = nullptr;
  QPushButton* btnMonitorSaveDecoded = nullptr;
  QComboBox* cmbMonitorFilter = nullptr;
  QLabel* lblMonitorState = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QString shown;  // the monitor's line
    xtool::protocol::DecodedLine decoded;
  };
  bool passes(const Entry& e) const;
  void setMeaningTabStop();
  void refill();
  void appendShown(const QString& text);
  void clear();
  void save();
  void saveDecoded();
  void setPaused(bool paused);
  void showState();
  void showPending();

  std::function<QString(const char*)> text_;
  xtool::TraceTap tap_;
  xtool::MonitorFormat format_;
  xtool::protocol::TraceDecoder decoder_;
  QTimer timer_;
  std::deque<std::string> raw_;  // trace lines, for Save
  std::deque<Entry> entries_;    // the same lines decoded; entries_[0] is line number first_
  std::uint64_t first_ = 0;
  std::deque<std::uint64_t> rows_;     // the line number of each row of the view
  std::deque<std::uint64_t> pending_;  // line numbers not yet in the view (paused)
  Filter filter_ = Filter::All;
  std::uint64_t dropped_ = 0;
  bool paused_ = false;
  QString off_reason_;
};
