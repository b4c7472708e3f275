/*
 * Builds the monitor panel and keeps three records of the traced lines in step: raw_ holds the
 * trace text for Save, entries_ holds each line decoded and formatted, and rows_ maps each view
 * row to a line number, where a line's number is first_ plus its index in entries_. start() starts
 * the tap and the timer, and each timeout runs drain(), which decodes a batch, appends the lines
 * that pass the filter in one append and trims every record to kKept. While paused, new line
 * numbers wait in pending_ and go to the view through showPending() on resume. A filter change
 * rebuilds the view with refill(), and tool-tip events on the viewport look a row up through
 * rows_.
 */
#include "monitor_dock.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using xtool::protocol::Category;
using xtool::protocol::DecodedLine;

// QString::fromStdString reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

// The direction words given to format_ are the texts setMeaningTabStop measures, so the tab stop
// fits what the lines show. The decoder starts with English meanings and no model; setMeaningTexts
// and setModel change them later.
MonitorDock::MonitorDock(const std::function<QString(const char*)>& text, QWidget* parent)
    : SavingDock(text("MenuItems.Monitor1"), parent),
      text_(text),
      format_(text("Monitor.ToReader").toStdString(), text("Monitor.FromReader").toStdString()),
      decoder_({}, xtool::files::MeaningTexts::english()) {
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
  btnMonitorSaveDecoded = new QPushButton(text("Monitor.SaveDecoded"), body);
  btnMonitorSaveDecoded->setObjectName(QStringLiteral("btnMonitorSaveDecoded"));
  auto* show = new QLabel(text("Monitor.Show"), body);
  cmbMonitorFilter = new QComboBox(body);
  cmbMonitorFilter->setObjectName(QStringLiteral("cmbMonitorFilter"));
  // The items follow the order of Filter, so the handler below can cast a combo index straight to
  // Filter.
  cmbMonitorFilter->addItems({text("Monitor.All"), text("Monitor.Commands"),
                              text("Monitor.Reports"), text("Monitor.Errors")});
  show->setBuddy(cmbMonitorFilter);
  lblMonitorState = new QLabel(body);
  lblMonitorState->setObjectName(QStringLiteral("lblMonitorState"));
  buttons->addWidget(btnMonitorPause);
  buttons->addWidget(btnMonitorClear);
  buttons->addWidget(btnMonitorSave);
  buttons->addWidget(btnMonitorSaveDecoded);
  buttons->addWidget(show);
  buttons->addWidget(cmbMonitorFilter);
  buttons->addWidget(lblMonitorState, 1);
  view = new QPlainTextEdit(body);
  view->setObjectName(QStringLiteral("memMonitor"));
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The view lets its oldest blocks go past kKept, the same bound drain() and appendShown keep on
  // entries_ and rows_.
  view->setMaximumBlockCount(static_cast<int>(kKept));
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view->setAccessibleName(windowTitle());
  // Runs after the font is set, because the stop is measured in that font's metrics.
  setMeaningTabStop();
  // Tool-tip events arrive at the viewport rather than at the edit, so the filter is installed
  // there.
  view->viewport()->installEventFilter(this);
  layout->addLayout(buttons);
  layout->addWidget(view);
  setWidget(body);

  connect(btnMonitorPause, &QPushButton::toggled, this, &MonitorDock::setPaused);
  connect(btnMonitorClear, &QPushButton::clicked, this, &MonitorDock::clear);
  connect(btnMonitorSave, &QPushButton::clicked, this, &MonitorDock::save);
  connect(btnMonitorSaveDecoded, &QPushButton::clicked, this, &MonitorDock::saveDecoded);
  connect(cmbMonitorFilter, &QComboBox::currentIndexChanged, this, [this](int index) {
    filter_ = static_cast<Filter>(index);
    refill();
  });
  // Setting the interval does not start the timer; only start() does, and only when the tap
  // starts.
  timer_.setInterval(kDrainIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &MonitorDock::drain);
}

MonitorDock::~MonitorDock() = default;

void MonitorDock::setMeaningTexts(const xtool::files::MeaningTexts& texts) {
  decoder_.set_texts(texts);
}

void MonitorDock::setJapaneseFamily(const QString& family) {
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The system fixed family stays first and the given family fills in the glyphs it lacks; the
  // widths change, so the tab stop is measured again.
  fixed.setFamilies({fixed.family(), family});
  view->setFont(fixed);
  setMeaningTabStop();
}

// The tab after a line's meaning goes past the widest meaning there can be: the time, the gap,
// the longer direction and the meaning column, in ASCII or in wide characters, whichever the font
// makes wider.
void MonitorDock::setMeaningTabStop() {
  const QFontMetricsF m(view->font());
  // A sample time and the literal gap column stand for the head of a line; of the two direction
  // words the one wider in this font is taken.
  const QString head = qs(xtool::time_of_day({})) + QStringLiteral("  +00.000  ") +
                       std::max(text_("Monitor.ToReader"), text_("Monitor.FromReader"),
                                [&](const QString& a, const QString& b) {
                                  return m.horizontalAdvance(a) < m.horizontalAdvance(b);
                                }) +
                       QStringLiteral("  ");
  const auto cells = static_cast<int>(xtool::MonitorFormat::kMeaningWidth);
  // A wide character takes two cells, so half as many of them are measured against the full count
  // of 'M'; if kMeaningWidth were 40, 40 'M' would be compared with 20 wide characters.
  const qreal column = std::max(m.horizontalAdvance(QString(cells, QLatin1Char('M'))),
                                m.horizontalAdvance(QString(cells / 2, QChar(0x3042))));
  QTextOption option = view->document()->defaultTextOption();
  // A single stop, past the head, the meaning column and a two-space gap.
  option.setTabs({QTextOption::Tab(
      m.horizontalAdvance(head) + column + m.horizontalAdvance(QStringLiteral("  ")),
      QTextOption::LeftTab)});
  view->document()->setDefaultTextOption(option);
}

void MonitorDock::setModel(int model) {
  drain();  // the lines before the model was set are decoded without it
  decoder_.set_model(model);
}

void MonitorDock::start() {
  std::string error;
  // On failure the timer stays stopped, so no lines are drained, and the state label shows the
  // reason.
  if (!tap_.start(error)) {
    off_reason_ = text_("Monitor.Off").arg(QString::fromStdString(error));
    showState();
    return;
  }
  timer_.start();
}

// Commands also takes Reply frames, so each command keeps its answer beside it. Lines that are not
// frames pass only under All.
bool MonitorDock::passes(const Entry& e) const {
  const xtool::protocol::FrameMeaning& m = e.decoded.meaning;
  const bool frame = e.decoded.kind == DecodedLine::Kind::Frame;
  switch (filter_) {
    case Filter::All:
      return true;
    case Filter::Commands:
      return frame && (m.category == Category::Command || m.category == Category::Reply);
    case Filter::Reports:
      return frame && m.category == Category::Report;
    case Filter::Errors:
      return frame && (m.failure || !m.problems.empty() || m.category == Category::Unknown);
  }
  // Reached only for a filter_ value outside the enum.
  return true;
}

void MonitorDock::drain() {
  // take gives at most kBatch lines and a count of lines the tap dropped; the count is added even
  // when no line came.
  xtool::TraceTap::Batch batch = tap_.take(kBatch);
  dropped_ += batch.dropped;
  if (batch.lines.empty()) {
    // An empty batch changes the label only if something was dropped.
    if (batch.dropped != 0) showState();
    return;
  }
  QString shown;
  for (xtool::TapLine& l : batch.lines) {
    Entry e;
    e.decoded = decoder_.decode(l.text);
    // A frame's meaning, marked when something is wrong with it; notes and other lines have none.
    const bool frame = e.decoded.kind == DecodedLine::Kind::Frame;
    // The marker is two characters either way ("  " or "! "), so marked and unmarked meanings line
    // up.
    const std::string meaning =
        frame ? std::string(e.decoded.meaning.problems.empty() ? "  " : "! ") +
                    e.decoded.meaning.summary
              : std::string();
    e.shown = qs(format_.line(l.text, l.read_at, meaning));
    raw_.push_back(std::move(l.text));
    // The number is taken before the push: with first_ = 100 and 5 entries it is 105, which
    // becomes index 5 of entries_.
    const std::uint64_t number = first_ + entries_.size();
    entries_.push_back(std::move(e));
    // While paused every line waits, whatever the filter; the filter is applied when the line is
    // shown.
    if (paused_) {
      pending_.push_back(number);
    } else if (passes(entries_.back())) {
      if (!shown.isEmpty()) shown += QLatin1Char('\n');
      shown += entries_.back().shown;
      rows_.push_back(number);
    }
  }
  while (raw_.size() > kKept) raw_.pop_front();
  // Each line trimmed here raises first_ by one, so numbers stay bound to their lines; numbers
  // left in rows_ or pending_ below first_ then name lines that are gone, and toolTipOfRow and
  // showPending skip them.
  while (entries_.size() > kKept) {
    entries_.pop_front();
    ++first_;
  }
  // Pending lines beyond kKept can no longer reach the view, so they count as dropped.
  while (pending_.size() > kKept) {
    pending_.pop_front();
    ++dropped_;
  }
  // One append for the whole batch: the view lays it out once.
  appendShown(shown);
  showState();
}

void MonitorDock::appendShown(const QString& shown) {
  while (rows_.size() > kKept) rows_.pop_front();  // as the view lets its oldest rows go
  if (shown.isEmpty()) return;
  view->appendPlainText(shown);
  // Scrolls to the bottom so the newest line stays in sight.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

// The view again from the kept lines, through the filter.
void MonitorDock::refill() {
  // rows_ is rebuilt in step with the text below, one number per row in order.
  rows_.clear();
  QString shown;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint64_t number = first_ + i;
    // While paused, lines from the first pending number on are still waiting for showPending, so
    // leaving them out keeps them from being shown twice.
    if (paused_ && !pending_.empty() && number >= pending_.front()) break;
    if (!passes(entries_[i])) continue;
    if (!shown.isEmpty()) shown += QLatin1Char('\n');
    shown += entries_[i].shown;
    rows_.push_back(number);
  }
  // The view is cleared only once the text is built, then filled with one append.
  view->clear();
  appendShown(shown);
}

QStringList MonitorDock::shownLines() const {
  QStringList out = view->toPlainText().split(QLatin1Char('\n'));
  // Splitting an empty view gives one empty string, which is turned into an empty list.
  if (out.size() == 1 && out.front().isEmpty()) out.clear();
  return out;
}

QString MonitorDock::toolTipOfRow(int row) const {
  // row is a view block number; a row past rows_ has no line.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
  const std::uint64_t number = rows_[static_cast<std::size_t>(row)];
  // A number below first_ names a line already trimmed, so there is no tip.
  if (number < first_) return {};
  const DecodedLine& d = entries_[number - first_].decoded;
  if (d.kind != DecodedLine::Kind::Frame) return {};
  QString tip = qs(d.meaning.summary);
  for (const xtool::protocol::Field& f : d.meaning.fields) {
    tip += QStringLiteral("\n") + qs(f.name) + QStringLiteral(": ") + qs(f.value);
    // A field's meaning, when it has one, follows its value after a dash.
    if (!f.meaning.empty()) tip += QStringLiteral(" — ") + qs(f.meaning);
  }
  for (const std::string& p : d.meaning.problems) tip += QStringLiteral("\n! ") + qs(p);
  return tip;
}

bool MonitorDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // cursorForPosition gives the block under the mouse, which is the view row rows_ indexes.
    const QString tip = toolTipOfRow(view->cursorForPosition(help->pos()).blockNumber());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, view->viewport());
    }
    // Every viewport tool-tip event is handled here, so no default tool tip shows; an empty tip
    // hides one already shown.
    return true;
  }
  return SavingDock::eventFilter(watched, event);
}

void MonitorDock::clear() {
  view->clear();
  raw_.clear();
  entries_.clear();
  // Numbering starts over from zero, and format_ and decoder_ restart, so the next line is
  // formatted and decoded as if it were the first.
  first_ = 0;
  rows_.clear();
  pending_.clear();
  dropped_ = 0;
  format_.restart();
  decoder_.restart();
  showState();
}

void MonitorDock::setPaused(bool paused) {
  paused_ = paused;
  // Pausing only holds new lines back; resuming appends the held ones.
  if (!paused_) showPending();
  showState();
}

void MonitorDock::showPending() {
  QString shown;
  for (const std::uint64_t number : pending_) {
    // Held lines trimmed meanwhile are skipped; the rest go through the current filter, so a
    // filter change while paused applies to them too.
    if (number < first_) continue;
    const Entry& e = entries_[number - first_];
    if (!passes(e)) continue;
    if (!shown.isEmpty()) shown += QLatin1Char('\n');
    shown += e.shown;
    rows_.push_back(number);
  }
  pending_.clear();
  appendShown(shown);
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

void MonitorDock::showState() {
  QStringList parts;
  // The off reason, the paused count and the dropped count are joined with "; ", each only when it
  // applies; with none the label is empty.
  if (!off_reason_.isEmpty()) parts << off_reason_;
  if (paused_) parts << text_("Monitor.Paused").arg(pending_.size());
  if (dropped_ != 0) parts << text_("Monitor.Dropped").arg(dropped_);
  lblMonitorState->setText(parts.join(QStringLiteral("; ")));
}

void MonitorDock::save() {
  QByteArray text;
  // The trace lines as kept, each ending in a newline.
  for (const std::string& line : raw_) {
    text.append(line.data(), static_cast<qsizetype>(line.size()));
    text.append('\n');
  }
  saveBytes(text);
}

void MonitorDock::saveDecoded() {
  QByteArray text;
  for (const Entry& e : entries_) {
    // Each kept entry in its decoded text form, one per line.
    const std::string line = xtool::protocol::decoded_text(e.decoded);
    text.append(line.data(), static_cast<qsizetype>(line.size()));
    text.append('\n');
  }
  saveBytes(text);
}
