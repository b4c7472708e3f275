// The main window: its forms, start-up (settings, language, help), menu, wait window and close.
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>

#include "about_box.h"
#include "caption_fit.h"
#include "language_keys.h"
#include "log_dock.h"
#include "monitor_dock.h"
#include "port_finder.h"
#include "profile.h"
#include "radio_group.h"
#include "read_file.h"
#include "reply_text.h"
#include "tfrm_main.h"
#include "tool_settings.h"
#include "wait_window.h"
#include "window_accessible.h"
#include "workbench_texts.h"

using xtool::files::Legacy;
using xtool::files::Profile;

namespace {

QString qs(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

TfrmMain::TfrmMain(xtool::Dispatch& dispatch, ToolEnvironment env, QWidget* parent)
    : QMainWindow(parent), d_(dispatch), env_(std::move(env)) {
  installMainWindowAccessible();
  setupForms();
  connectHandlers();
  FormCreate();
  // Beside the port number, in the language just read.
  btnFindPort = PortFinder::createButton(GrbComPort, d_.japanese());
  lay_GrbComPort->insertWidget(lay_GrbComPort->indexOf(updComPort) + 1, btnFindPort);
  connectPress(btnFindPort, [this] { PortFinder::findInto(this, edtComPort, d_.japanese()); });
  AboutBox = new TAboutBox(this);
  frmWait = new TfrmWait(this);
  setupDocks();
  setupAccessibility();
  File1->setToolTipsVisible(true);
  updateProfileItems();
  d_.runner().set_call_observer([this](bool) { updateBusyState(); });
  placeOnDesktop();
}

TfrmMain::~TfrmMain() {
  d_.runner().set_call_observer(nullptr);
}

void TfrmMain::setupForms() {
  Ui::TfrmMain::setupUi(this);
  Ui::CommunicationPage::setupUi(tabCommunication);
  Ui::SettingsPage1::setupUi(tabSetting1);
  Ui::SettingsPage2::setupUi(tabSetting2);
  Ui::RangePage::setupUi(tabSetting3);
  Ui::CardPage::setupUi(TabSheet2);
  Ui::ExplanationPage::setupUi(tabExplanation);

  SaveProfile1 = File1->addAction(QString());
  SaveProfile1->setObjectName(QStringLiteral("SaveProfile1"));
  CompareProfile1 = File1->addAction(QString());
  CompareProfile1->setObjectName(QStringLiteral("CompareProfile1"));
  ApplyProfile1 = File1->addAction(QString());
  ApplyProfile1->setObjectName(QStringLiteral("ApplyProfile1"));
  File1->addSeparator();
  Exit1 = File1->addAction(QString());
  Exit1->setObjectName(QStringLiteral("Exit1"));
  View1 = new QMenu(MainMenu);
  View1->setObjectName(QStringLiteral("View1"));
  About1 = Help1->addAction(QString());
  About1->setObjectName(QStringLiteral("About1"));
  MainMenu->addMenu(File1);
  MainMenu->addMenu(View1);
  MainMenu->addMenu(Help1);

  // Long topics scroll sideways instead of being cut short.
  TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  TreeView1->header()->setStretchLastSection(false);
  // Page tabs that do not fit scroll, as the tabs of any page control do (a caption too long
  // for the window is cut short first, with the others); see placeOnDesktop.
  PageSetInfo->setUsesScrollButtons(true);
  PageSetInfo->setElideMode(Qt::ElideNone);
  // On a screen smaller than the window the pages scroll, and the menu stays on the screen.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("scrPages"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // no tab stop of its own between the controls
  scroll->setWidget(takeCentralWidget());
  setCentralWidget(scroll);
  updComPort->setBuddy(edtComPort);
  updComPort->setRange(1, 255);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(300);
}

// The size the window's client area needs: the pages' own minimum, the menu and the status bar.
QSize TfrmMain::neededSize() const {
  return minimumSizeHint() - centralWidget()->minimumSizeHint() + centralwidget->minimumSizeHint();
}

// The window opens at its own size, 1034 x 643, centred on the desktop. The layout fits in it at
// the default font in both languages; only a larger FontSize makes the window as much larger as
// its controls need. Captions too long for it are cut short (whole in their tool tips), and on a
// screen too small for it the window takes the screen and the pages scroll.
void TfrmMain::placeOnDesktop() {
  const double scale = std::max(1.0, font().pointSizeF() / 10.0);
  const QSize room(qRound(kClientSize.width() * scale), qRound(kClientSize.height() * scale));
  auto fits = [this, room] {
    const QSize needed = neededSize();
    return needed.width() <= room.width() && needed.height() <= room.height();
  };
  CaptionFit(centralwidget).fit(fits);
  // Every page's tab whole when there is room for them all (as with the shipped captions, at
  // any font); else they scroll.
  PageSetInfo->setUsesScrollButtons(false);
  CaptionFit::relayout(centralwidget);
  if (!fits()) {
    PageSetInfo->setUsesScrollButtons(true);
    CaptionFit::relayout(centralwidget);
  }
  resize(kClientSize.expandedTo(neededSize()));
  keepOnScreen();
}

// Within the screen's available area, frame and menu included; centred when it fits.
void TfrmMain::keepOnScreen() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize most = area.size() - frame;
  if (width() > most.width() || height() > most.height()) resize(size().boundedTo(most));
  QRect outer(QPoint(0, 0), size() + frame);
  outer.moveCenter(area.center());
  outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
  outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
  move(outer.topLeft());
}

// The frame is known only once the window shows: it must fit on the screen too.
void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!placed_) {
    placed_ = true;
    QTimer::singleShot(0, this, &TfrmMain::keepOnScreen);
  }
}

void TfrmMain::connectHandlers() {
  connectPress(btnPortOpen, [this] { btnPortOpenClick(); });
  connectPress(btnPortClose, [this] { btnPortCloseClick(); });
  connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
  connectPageHandlers();

  // On a change of the selected node; the view's current item alone also moves when the tree
  // first takes the focus, which selects nothing.
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this,
          [this] { TreeView1Change(TreeView1->selectedItems().value(0)); });
  connect(Exit1, &QAction::triggered, this, &TfrmMain::Exit1Click);
  // The profile jobs are device calls like any button's: dropped while the window is busy.
  const std::pair<QAction*, void (TfrmMain::*)()> jobs[] = {
      {SaveProfile1, &TfrmMain::SaveProfile1Click},
      {CompareProfile1, &TfrmMain::CompareProfile1Click},
      {ApplyProfile1, &TfrmMain::ApplyProfile1Click},
  };
  for (const auto& [item, handler] : jobs) {
    connect(item, &QAction::triggered, this, [this, h = handler] {
      if (!isBusy()) guarded(h);
    });
  }
  // The about box would hold the call's handler until it is closed.
  connect(About1, &QAction::triggered, this, [this] {
    if (!isBusy()) About1Click();
  });
}

// The start-up sequence: settings, language texts, help, then the first selections.
void TfrmMain::FormCreate() {
  readSettings();
  const bool japanese = d_.japanese();
  const char* name = japanese ? "Japanese.nlf" : "English.nlf";
  language_file_ = xtool::files::find_file(env_.data_dirs, name);
  Profile lang;
  if (!language_file_.empty()) {
    if (auto loaded =
            Profile::load(language_file_, japanese ? Legacy::ShiftJis : Legacy::Windows1252)) {
      lang = std::move(*loaded);
    }
  }
  readLanguage(lang);
  setPageToolTips();
  // The meanings of values and frames, in the same language (English where a text is missing).
  const std::string meanings = xtool::files::find_file(
      env_.data_dirs, xtool::files::meanings_file_name(japanese ? "Japanese" : "English"));
  if (auto loaded = meanings.empty() ? std::nullopt : xtool::files::MeaningTexts::load(meanings))
    meanings_ = std::move(*loaded);
  // The help is a help: when its files are missing or broken only the help is skipped, and the
  // window still starts with its first selections made.
  if (loadExplanationTree()) loadManual();
  setInitialSelections();
}

void TfrmMain::readSettings() {
  Profile ini;
  const std::string path = xtool::files::find_file(env_.settings_dirs, "xervtool.ini");
  if (!path.empty()) {
    if (auto loaded = Profile::load(path, Legacy::Windows1252)) ini = std::move(*loaded);
  }
  const auto settings = xtool::files::read_tool_settings(ini);
  d_.CurrentLanguage = settings.language;
  d_.CurrentModel = "XERV3";
  QFont f = font();
  // English texts are always shown in Arial (fontconfig picks its metric stand-in); the
  // character set number has no meaning for fontconfig, which finds the glyphs itself.
  f.setFamily(d_.japanese() ? qs(settings.font_name) : QStringLiteral("Arial"));
  f.setPointSize(settings.font_size > 0 ? settings.font_size : 10);
  // Every control takes it, the manual's memo included (the manuals are written for a
  // proportional face); the status bar, the port number, the version values and the model box
  // keep the fonts of their forms.
  setFont(f);
}

void TfrmMain::readLanguage(const Profile& lang) {
  auto get = [&lang](const char* section, const char* key) {
    return qs(lang.get(section, key, "0"));
  };
  for (const char* key : kMessageKeys) messages_[key] = get("Messages", key);

  setWindowTitle(get("frmMain", "frmMain.Caption"));
  File1->setTitle(get("Menu", kMenuKeys[0]));
  Exit1->setText(get("Menu", kMenuKeys[1]));
  Help1->setTitle(get("Menu", kMenuKeys[2]));
  About1->setText(get("Menu", kMenuKeys[3]));
  // The later keys fall back to their English texts, not to "0".
  for (const WorkbenchText& t : kWorkbenchTexts)
    menu_texts_[t.key] = qs(lang.get("Menu", t.key, t.english));
  SaveProfile1->setText(menuText("MenuItems.SaveProfile1"));
  CompareProfile1->setText(menuText("MenuItems.CompareProfile1"));
  ApplyProfile1->setText(menuText("MenuItems.ApplyProfile1"));
  View1->setTitle(menuText("MenuItems.View1"));
  for (int i = 0; i < 5; ++i) {
    const std::string key = "PageSetInfo.Pages[" + std::to_string(i) + "].Caption";
    PageSetInfo->setTabText(i, get("frmMain", key.c_str()));
  }

  for (const auto& [key, target] : kFrmMainKeys) {
    const QString text = get("frmMain", key);
    const bool item = std::string_view(key).find("Items") != std::string_view::npos;
    QWidget* w = control(QString::fromLatin1(target ? target : key));
    if (!w) continue;
    if (!item) {
      SetCaption(w, text);
    } else if (auto* group = qobject_cast<TRadioGroup*>(w)) {
      group->addItem(text);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      list->addItem(text);
    }
  }
  for (const char* key : kContentsKeys) contents_[key] = get("Contents", key);
  for (const char* key : kWriteModeItemKeys) ragCmd_SM->addItem(get("frmMain", key));
}

void TfrmMain::setInitialSelections() {
  rdgProtocol->setItemIndex(1);
  cboComBit_PC->setCurrentIndex(1);
  for (QWidget* w : {static_cast<QWidget*>(lblUS_PC), static_cast<QWidget*>(cboUS_PC),
                     static_cast<QWidget*>(lblUserUS_PC), static_cast<QWidget*>(edtUserUS_PC),
                     static_cast<QWidget*>(lblComUS), static_cast<QWidget*>(cboComUS),
                     static_cast<QWidget*>(lblUserUS), static_cast<QWidget*>(edtUserUS)}) {
    w->setVisible(false);
  }
  cboBps_PC->setCurrentIndex(1);
  cboComParity_PC->setCurrentIndex(1);
  cboComStopBit_PC->setCurrentIndex(0);
  PageSetInfo->setCurrentIndex(0);
  cboComSTX_PC->setCurrentIndex(1);
  cboComETX_PC->setCurrentIndex(4);
  cboBCC_PC->setCurrentIndex(1);
  cboUS_PC->setCurrentIndex(0);
  QCoreApplication::processEvents();
}

QString TfrmMain::message(const char* key) const {
  auto it = messages_.find(key);
  return it == messages_.end() ? QStringLiteral("0") : it->second;
}

QString TfrmMain::contentsText(const char* key) const {
  auto it = contents_.find(key);
  return it == contents_.end() ? QString() : it->second;
}

QString TfrmMain::menuText(const char* key) const {
  auto it = menu_texts_.find(key);
  return it == menu_texts_.end() ? QString::fromUtf8(key) : it->second;
}

// The log and the line monitor, docked below the pages and hidden at first; the View menu shows
// and hides each, and each stays so while the tool runs.
void TfrmMain::setupDocks() {
  auto text = [this](const char* key) { return menuText(key); };
  auto choose = [this](const QString& title, const QString& filter) {
    return [this, title, filter] {
      if (env_.choose_file) return env_.choose_file(true, title, filter);
      return QFileDialog::getSaveFileName(this, title, QString(), filter);
    };
  };
  auto report = [this](const QString& why) { showMessageBox(why); };
  dckLog = new LogDock(text, this);
  dckLog->setChooseFile(
      choose(dckLog->btnLogSave->text(), QStringLiteral("Text (*.txt);;All files (*)")));
  dckLog->setReport(report);
  dckMonitor = new MonitorDock(text, this);
  dckMonitor->setChooseFile(choose(dckMonitor->btnMonitorSave->text(),
                                   QStringLiteral("Trace (*.trace *.txt);;All files (*)")));
  dckMonitor->setReport(report);
  dckMonitor->setMeaningTexts(meanings_);
  if (d_.japanese()) dckMonitor->setJapaneseFamily(QStringLiteral("Noto Sans Mono CJK JP"));
  for (QDockWidget* dock :
       {static_cast<QDockWidget*>(dckLog), static_cast<QDockWidget*>(dckMonitor)}) {
    dock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();
    View1->addAction(dock->toggleViewAction());
  }
  // A panel chosen from View comes to the front of the panels that share its place, with the
  // keyboard focus in it.
  const std::pair<QDockWidget*, QWidget*> views[] = {{dckLog, dckLog->view},
                                                     {dckMonitor, dckMonitor->view}};
  for (const auto& [dock, view] : views) {
    connect(dock->toggleViewAction(), &QAction::triggered, this, [dock, view](bool shown) {
      if (!shown) return;
      dock->raise();
      view->setFocus(Qt::OtherFocusReason);
    });
  }
  dckLog->toggleViewAction()->setObjectName(QStringLiteral("Log1"));
  dckMonitor->toggleViewAction()->setObjectName(QStringLiteral("Monitor1"));
  tabifyDockWidget(dckLog, dckMonitor);
  dckMonitor->start();
}

QWidget* TfrmMain::control(const QString& name) const {
  return findChild<QWidget*>(name);
}

void TfrmMain::SetCaption(QWidget* w, const QString& text) {
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
    // Otherwise a group inside another is announced by the outer group's title.
    group->setAccessibleName(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(
                 w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
    tabs->setTabText(tabs->indexOf(w), text);
  }
}

// A page caption cut short shows whole in its tool tip.
void TfrmMain::setPageToolTips() {
  for (int i = 0; i < PageSetInfo->count(); ++i)
    PageSetInfo->setTabToolTip(i, PageSetInfo->tabText(i));
}

void TfrmMain::setupAccessibility() {
  // Controls with no caption of their own are named by the group they stand in.
  edtComPort->setAccessibleName(GrbComPort->title());
  edtCmd_SY->setAccessibleName(grpCmd_SY->title());
  edtCmd_SH_p32->setAccessibleName(grpCmd_SH_p32->title());
  cboModel->setAccessibleName(grbModel->title());
  const std::array<QLabel*, 4> lengths{pnlTrk1Len, pnlTrk2Len, pnlTrk3Len, pnlTrk4Len};
  const std::array<QLabel*, 4> results{pnlTrk1_Result, pnlTrk2_Result, pnlTrk3_Result,
                                       pnlTrk4_Result};
  const std::array<QLineEdit*, 4> data{EdtTrk1, EdtTrk2, EdtTrk3, EdtTrk4};
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    // A label keeps its text readable only without an accessible name: tag it by description.
    lengths[i]->setAccessibleDescription(QStringLiteral("Track %1 length").arg(n));
    results[i]->setAccessibleDescription(QStringLiteral("Track %1 result").arg(n));
    data[i]->setAccessibleName(QStringLiteral("Track %1 data").arg(n));
  }
}

void TfrmMain::setStatus(const QString& text) {
  StatusBar1->showMessage(text);
  if (dckLog && !text.isEmpty()) dckLog->add(text);
}

xtool::SettingStatus TfrmMain::statusOf(const char* message_key) {
  return xtool::SettingStatus(message(message_key), [this](const QString& t) { setStatus(t); });
}
void TfrmMain::clearStatus() {
  StatusBar1->clearMessage();
}

void TfrmMain::showMessageBox(const QString& text) {
  showBox(text, menuText("Log.MessageBox"));
}

void TfrmMain::showInputError(const QString& text) {
  showBox(text, menuText("Log.InputCheck"));
}

void TfrmMain::showBox(const QString& text, const QString& mark) {
  if (dckLog) dckLog->add(text, mark);
  if (env_.message) {
    env_.message(text);
    return;
  }
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.exec();
}

void TfrmMain::guarded(void (TfrmMain::*handler)()) {
  try {
    (this->*handler)();
  } catch (const xtool::ConversionError& e) {
    showMessageBox(e.text());
  } catch (const std::exception& e) {
    showMessageBox(QString::fromLocal8Bit(e.what()));
  }
}

// The wait window may be asked for again inside its own run (the information sweep runs the
// protocol query, which shows it too): only the outermost pair shows and hides it, so that the
// window stays up, with its progress, until the whole run is over.
void TfrmMain::ShowWait() {
  if (wait_depth_++ > 0) return;
  updateBusyState();
  // The pages and the menu take no input meanwhile. The main window itself stays enabled: the
  // wait window is its child and would be drawn disabled with it.
  setWaitingControlsEnabled(false);
  frmWait->showWithText(d_.japanese() ? QStringLiteral("しばらくお待ちください")
                                      : QStringLiteral("Please wait"));
  QCoreApplication::processEvents();
}

void TfrmMain::HideWait() {
  if (wait_depth_ == 0 || --wait_depth_ > 0) return;
  setWaitingControlsEnabled(true);
  frmWait->close();
  updateBusyState();
}

// Busy while a device call runs or the wait window is up (a run of several calls stays busy
// from its first call to its last). Assistive technology is told of each change; a program
// that drives the window waits for the state to clear.
void TfrmMain::updateBusyState() {
  const bool busy = d_.busy() || wait_depth_ > 0;
  if (busy == busy_) return;
  busy_ = busy;
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(this, changed);
  if (env_.accessibility_event) env_.accessibility_event(event);
  QAccessible::updateAccessibility(&event);
}

void TfrmMain::setWaitingControlsEnabled(bool enabled) {
  centralWidget()->setEnabled(enabled);
  MainMenu->setEnabled(enabled);
}

void TfrmMain::SetWaitProgress(int done, int count) {
  frmWait->setProgress(done, count);
  QCoreApplication::processEvents();
}

void TfrmMain::Exit1Click() {
  close();
}

void TfrmMain::About1Click() {
  AboutBox->exec();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A device call in progress ends first (at most the reader's time-out); the window then
  // closes by itself.
  if (d_.busy()) {
    event->ignore();
    QTimer::singleShot(50, this, &TfrmMain::close);
    return;
  }
  FormClose();
  event->accept();
}

void TfrmMain::FormClose() {
  if (manual_.isOpen()) manual_.close();
}
