// Reader profiles from the File menu: the reader's settings saved into a profile file, compared
// with one, and a file applied. Files, comparison and the apply sequence are the shared ones of
// xervctl (tool/settings/), so each program reads what the other writes and applies alike. Every
// device call goes through the call runner as any other; the wait window shows the progress and
// its Cancel stops the job between two steps.
#include <QCoreApplication>
#include <QFileDialog>
#include <QSaveFile>

#include "pc_side.h"
#include "profile_apply.h"
#include "profile_dialog.h"
#include "profile_file.h"
#include "setting_calls.h"
#include "tfrm_main.h"
#include "wait_window.h"
#include "window_runner.h"

namespace xs = xtool::settings;

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

const QString kFilter = QStringLiteral("Reader profiles (*.ini);;All files (*)");

// What a failed step of a readout was.
QString failed_step(const xs::Reading& r) {
  // The readout's own name for the failed call wins; otherwise the name follows the kind of step,
  // a setting by its own name.
  if (!r.failed.empty()) return qs(r.failed);
  switch (r.step.kind) {
    case xs::SweepStep::Kind::Setting:
      return qs(std::string(xs::setting(r.step.setting).name));
    case xs::SweepStep::Kind::Switches:
      return QStringLiteral("Dipsw_Read");
    case xs::SweepStep::Kind::Version:
      return QStringLiteral("ProgVersion_Read");
    // Any other kind of step.
    default:
      return QStringLiteral("EE_Read");
  }
}

}  // namespace

// The wait window with its progress bar and Cancel, which alone reaches the tool during a call.
TfrmMain::JobScope::JobScope(TfrmMain& w) : w_(w), wait_(w) {
  // Cancel becomes available and the window runner keeps the wait window usable during calls; the
  // destructor undoes both, so one scope should cover exactly the device calls of one job.
  w_.frmWait->setCancellable(true, w_.menuText("Profile.Cancel"));
  // When the runner is no WindowRunner, the wait window is not handed to it.
  if (auto* runner = dynamic_cast<WindowRunner*>(&w_.d_.runner()))
    runner->setOpenDuringCalls(w_.frmWait);
}

TfrmMain::JobScope::~JobScope() {
  // Undone in the reverse order of the constructor.
  if (auto* runner = dynamic_cast<WindowRunner*>(&w_.d_.runner()))
    runner->setOpenDuringCalls(nullptr);
  w_.frmWait->setCancellable(false);
}

bool TfrmMain::JobScope::cancelled() const {
  // A press on Cancel between two calls is served here.
  QCoreApplication::processEvents();
  return w_.frmWait->cancelRequested();
}

QString TfrmMain::chooseProfileFile(bool save, const QAction* item) {
  const QString title = item->text();
  // env_.choose_file, when set, replaces the file dialogs; an empty path means nothing was chosen
  // and the callers stop.
  if (env_.choose_file) return env_.choose_file(save, title, kFilter);
  return save ? QFileDialog::getSaveFileName(this, title, QString(), kFilter)
              : QFileDialog::getOpenFileName(this, title, QString(), kFilter);
}

bool TfrmMain::showProfileDialog(ProfileDialog& dialog) {
  // env_.show_dialog, when set, replaces exec(); the result tells whether the dialog was accepted.
  if (env_.show_dialog) return env_.show_dialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<xs::ReaderProfile> TfrmMain::loadProfileFile(const QString& path) {
  xs::ProfileError error;
  bool unreadable = false;
  // An unreadable file is told by the flag, a malformed one by an empty result with error filled
  // in.
  std::optional<xs::ReaderProfile> p = xs::read_profile_file(path.toStdString(), error, unreadable);
  if (unreadable) {
    showMessageBox(menuText("Profile.CannotRead").arg(path, qs(error.reason)));
    return std::nullopt;
  }
  // A profile for another protocol than the port's is refused like a malformed one, naming the
  // profile's protocol line.
  if (p && p->protocol != xs::protocol_of(d_)) {
    error = {p->protocol_line, "a profile of an " + std::string(xs::protocol_name(p->protocol)) +
                                   " reader; the port is opened for " +
                                   std::string(xs::protocol_name(xs::protocol_of(d_)))};
    p.reset();
  }
  if (!p) {
    // What concerns the whole file (empty, too large) has no line to name.
    showMessageBox(
        error.line == 0
            ? menuText("Profile.NothingSentFile").arg(path, qs(error.reason))
            : menuText("Profile.NothingSent").arg(path).arg(error.line).arg(qs(error.reason)));
  }
  return p;
}

std::optional<xs::Readout> TfrmMain::readForProfile(const JobScope& job, xs::Scope scope,
                                                    const QAction* item) {
  xs::SweepHooks hooks;
  // The sweep reports each step to the wait window and asks between steps whether Cancel was
  // pressed.
  hooks.progress = [this](std::size_t done, std::size_t total, std::string_view) {
    SetWaitProgress(static_cast<int>(done), static_cast<int>(total));
  };
  hooks.stop = [&job] { return job.cancelled(); };
  xs::Readout readout = xs::read_reader(d_, scope, hooks);
  QString caption = item->text();
  // The menu caption, less its ellipsis, leads the status text.
  caption.remove(QStringLiteral("…"));
  // An incomplete readout with stop_result zero is reported as cancelled.
  if (!readout.complete && readout.stop_result == 0) {
    setStatus(caption + QStringLiteral(": ") + menuText("Profile.Cancelled"));
    return std::nullopt;
  }
  // The status names the failed call and its result code.
  if (const xs::Reading* failed = readout.first_failure()) {
    setStatus(menuText("Profile.ReadFailed")
                  .arg(caption, failed_step(*failed), QString::number(failed->result)));
    return std::nullopt;
  }
  return readout;
}

// The profile jobs work through the open port: without one they say so before they ask for a
// file.
bool TfrmMain::portOpenForProfiles() {
  if (portOpen()) return true;
  showMessageBox(menuText("Profile.NeedsPort"));
  return false;
}

void TfrmMain::updateProfileItems() {
  const bool open = portOpen();
  // Each profile item follows the port state, and while disabled its tool tip says why.
  for (QAction* item : {SaveProfile1, CompareProfile1, ApplyProfile1}) {
    item->setEnabled(open);
    item->setToolTip(open ? item->text() : menuText("Profile.NeedsPort"));
  }
}

void TfrmMain::SaveProfile1Click() {
  if (!portOpenForProfiles()) return;
  const QString path = chooseProfileFile(true, SaveProfile1);
  if (path.isEmpty()) return;
  std::optional<xs::Readout> readout;
  {
    const JobScope job(*this);
    readout = readForProfile(job, xs::Scope::Everything, SaveProfile1);
  }
  if (!readout) return;
  const xs::ReaderProfile profile = xs::profile_from(*readout, xs::profile_time_now());
  // A profile that cannot be written is refused before the file is touched.
  if (const std::string why = xs::unsavable(profile); !why.empty()) {
    showMessageBox(menuText("Profile.CannotWrite").arg(path, qs(why)));
    return;
  }
  const std::string text = xs::write_profile(profile);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) < 0 || !file.commit()) {
    showMessageBox(menuText("Profile.CannotWrite").arg(path, file.errorString()));
    return;
  }
  setStatus(menuText("Profile.Saved").arg(path).arg(profile.settings.size()));
}

std::optional<TfrmMain::ProfileComparison> TfrmMain::compareWithFile(const QAction* item) {
  if (!portOpenForProfiles()) return std::nullopt;
  ProfileComparison c;
  c.path = chooseProfileFile(false, item);
  if (c.path.isEmpty()) return std::nullopt;
  // A bad file is refused before anything goes to the reader.
  std::optional<xs::ReaderProfile> profile = loadProfileFile(c.path);
  if (!profile) return std::nullopt;
  c.profile = std::move(*profile);
  std::optional<xs::Readout> readout;
  {
    const JobScope job(*this);
    // Only the settings are read here, where Save reads everything.
    readout = readForProfile(job, xs::Scope::Settings, item);
  }
  if (!readout) return std::nullopt;
  c.before = std::move(*readout);
  // The differences drive both the dialogs and the apply.
  c.differences = xs::compare(c.profile, c.before);
  return c;
}

QStringList TfrmMain::differenceRow(const xs::Difference& d) const {
  // A setting the reader did not report shows "-" in the reader column.
  return {qs(std::string(xs::setting(d.id).name)), d.reader ? qs(*d.reader) : QStringLiteral("-"),
          qs(d.file), qs(xs::difference_meaning(d, meanings_))};
}

QString TfrmMain::differenceSummary(const ProfileComparison& c) const {
  // Both messages count the profile's settings; the second also counts the differences.
  if (c.differences.empty()) return menuText("Profile.NoDifference").arg(c.profile.settings.size());
  return menuText("Profile.Differ").arg(c.differences.size()).arg(c.profile.settings.size());
}

void TfrmMain::CompareProfile1Click() {
  const std::optional<ProfileComparison> c = compareWithFile(CompareProfile1);
  if (!c) return;
  // Compare only informs: the rows are the differences in their own order, and the dialog's result
  // is not used.
  ProfileDialog dialog([this](const char* k) { return menuText(k); },
                       menuText("Profile.CompareTitle").arg(c->path), differenceSummary(*c), false,
                       ProfileDialog::Buttons::Ok, this);
  for (const xs::Difference& d : c->differences) dialog.addRow(differenceRow(d));
  setStatus(c->differences.empty()
                ? menuText("Profile.Matches").arg(c->path)
                : menuText("Profile.Differs").arg(c->path).arg(c->differences.size()));
  showProfileDialog(dialog);
}

void TfrmMain::ApplyProfile1Click() {
  const std::optional<ProfileComparison> c = compareWithFile(ApplyProfile1);
  if (!c) return;
  auto text = [this](const char* k) { return menuText(k); };
  // A profile with a setting the reader has not does not fit it: nothing is set.
  for (const xs::Difference& d : c->differences) {
    // A difference without a reader value is a setting the reader lacks; the first one is named
    // with its file line, and the job ends before any call.
    if (d.reader) continue;
    showMessageBox(
        menuText("Profile.NothingSet")
            .arg(c->path)
            .arg(d.line)
            .arg(qs(std::string(xs::setting(d.id).name) + ": " + xs::difference_meaning(d))));
    return;
  }
  const QString title = menuText("Profile.ApplyTitle").arg(c->path);
  // With no difference the dialog only tells that the reader already matches.
  if (c->differences.empty()) {
    ProfileDialog dialog(text, title, differenceSummary(*c), false, ProfileDialog::Buttons::Ok,
                         this);
    setStatus(menuText("Profile.Matches").arg(c->path));
    showProfileDialog(dialog);
    return;
  }
  // The question and outcome rows follow apply_order, while apply_profile receives the differences
  // themselves.
  const std::vector<xs::Difference> order = xs::apply_order(c->differences);
  {
    ProfileDialog ask(text, title,
                      differenceSummary(*c) + QLatin1Char('\n') +
                          menuText("Profile.ApplyQuestion").arg(order.size()),
                      false, ProfileDialog::Buttons::ApplyCancel, this);
    for (const xs::Difference& d : order) ask.addRow(differenceRow(d));
    // Cancel here ends the job before any device call.
    if (!showProfileDialog(ask)) {
      setStatus(menuText("Profile.NotApplied").arg(c->path));
      return;
    }
  }
  QStringList failures;
  xs::ApplyOutcome o;
  {
    const JobScope job(*this);
    xs::ApplyHooks hooks;
    hooks.stop = [&job] { return job.cancelled(); };
    hooks.progress = [this](std::size_t done, std::size_t total, xs::Id) {
      SetWaitProgress(static_cast<int>(done), static_cast<int>(total));
    };
    hooks.failed = [this, &failures](std::string_view what, int32_t result) {
      // A link failure is no refusal: it sends the user to the cable, not to the file.
      failures << qs(std::string(what)) +
                      (xs::link_lost(result)
                           ? QStringLiteral(": ") + menuText("Profile.NoAnswer").arg(result)
                           : QStringLiteral(" NG !! ") + QString::number(result));
    };
    // The hooks let the apply report progress, ask about Cancel between steps and add each failed
    // step's text to failures.
    o = xs::apply_profile(d_, c->profile, c->before, c->differences, hooks);
  }
  // Runs before the outcome dialog, so the PC-side controls already follow the reader when it
  // shows.
  followReaderLine(c->profile, o);
  showApplyOutcome(*c, order, o, failures);
}

void TfrmMain::showApplyOutcome(const ProfileComparison& c,
                                const std::vector<xs::Difference>& order, const xs::ApplyOutcome& o,
                                const QStringList& failures) {
  QStringList summary;
  // Cancelled comes first, then each failure, then whether the reader was reset, the last only
  // when something was set.
  if (o.interrupted) summary << menuText("Profile.Cancelled");
  summary << failures;
  if (!o.set.empty()) summary << menuText(o.reset ? "Profile.Reset" : "Profile.NotReset");
  ProfileDialog dialog([this](const char* k) { return menuText(k); },
                       menuText("Profile.ResultTitle").arg(c.path), summary.join(QLatin1Char('\n')),
                       true, ProfileDialog::Buttons::Ok, this);
  QStringList set, not_set;
  for (const xs::Difference& d : order) {
    QStringList row = differenceRow(d);
    const QString name = row.front();
    // A row starts as not reached; a set setting becomes not proved unless a read-back settles it,
    // and an unset one takes its reason from its NotSet entry.
    QString outcome = menuText("Profile.NotReached");
    if (o.was_set(d.id)) {
      set << name;
      outcome = menuText("Profile.NotProved");
      // Only a read-back with result zero counts; a differing value is shown in the outcome.
      if (const xs::ReadBack* b = o.read_back_of(d.id); b && b->result == 0) {
        outcome = b->matches ? menuText("Profile.Proved")
                             : menuText("Profile.ReadsOtherwise").arg(qs(b->value));
      }
    } else {
      not_set << name;
      for (const xs::NotSet& n : o.not_set) {
        if (n.id != d.id) continue;
        switch (xs::outcome_of(n)) {
          case xs::NotSetOutcome::Refused:
            outcome = menuText("Profile.Refused").arg(*n.result);
            break;
          case xs::NotSetOutcome::NoAnswer:
            outcome = menuText("Profile.NoAnswer").arg(*n.result);
            break;
          case xs::NotSetOutcome::NotReached:
            break;
        }
      }
    }
    row << outcome;
    dialog.addRow(row);
  }
  const QString none = QStringLiteral("-");
  // The set and unset settings are listed by name with spaces between, "-" for an empty list.
  setStatus(menuText("Profile.Applied")
                .arg(c.path, set.isEmpty() ? none : set.join(QLatin1Char(' ')),
                     not_set.isEmpty() ? none : not_set.join(QLatin1Char(' '))));
  showProfileDialog(dialog);
}

// The apply moved the PC side to the reader's new line and frame format: so do its controls.
void TfrmMain::followReaderLine(const xs::ReaderProfile& profile, const xs::ApplyOutcome& o) {
  // Only a reset moves the PC side, so without one the controls stay as they are.
  if (!o.reset) return;
  auto select = [](QComboBox* list, const std::string& code) {
    // Each code is a list index as text; a code that is no number or lies outside the list leaves
    // that list unchanged.
    bool ok = false;
    const int index = QString::fromStdString(code).toInt(&ok);
    if (ok && index >= 0 && index < list->count()) list->setCurrentIndex(index);
  };
  if (o.was_set(xs::Id::SR)) {
    // The reader's new value is taken from the profile's SR entry and split into the four line
    // codes.
    const xs::LineCodes l = xs::line_of_reader(profile.find(xs::Id::SR)->value);
    select(cboBps_PC, l.baud);
    select(cboComBit_PC, l.bits);
    select(cboComParity_PC, l.parity);
    select(cboComStopBit_PC, l.stop);
  }
  if (o.was_set(xs::Id::SN)) {
    // The profile's SN value gives the frame codes, and the three user texts go straight into
    // their edits.
    const xs::FormatCodes f = xs::format_of_reader(profile.find(xs::Id::SN)->value);
    select(cboComSTX_PC, f.start);
    select(cboComETX_PC, f.end);
    select(cboBCC_PC, f.bcc);
    select(cboUS_PC, f.separator);
    edtUserSTX_PC->setText(qs(f.user_start));
    edtUserETX_PC->setText(qs(f.user_end));
    edtUserUS_PC->setText(qs(f.user_separator));
  }
}
