// The tool's main window. One class, as the handlers share the window's controls and texts, but
// one source file per page; each page's form is a Designer file whose controls become members.
#pragma once

#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch.h"
#include "explanation_tree.h"
#include "meaning_texts.h"
#include "profile.h"
#include "profile_apply.h"
#include "profile_compare.h"
#include "reader_profile.h"
#include "reader_readout.h"
#include "reply_text.h"
#include "setting_command.h"
#include "tool_environment.h"
#include "ui_card_page.h"
#include "ui_communication_page.h"
#include "ui_explanation_page.h"
#include "ui_main_window.h"
#include "ui_range_page.h"
#include "ui_settings_page1.h"
#include "ui_settings_page2.h"

class QToolButton;
class TRadioGroup;
class QTreeWidgetItem;
class TAboutBox;
class TfrmWait;
class LogDock;
class MonitorDock;
class ProfileDialog;

class TfrmMain : public QMainWindow,
                 public Ui::TfrmMain,
                 public Ui::CommunicationPage,
                 public Ui::SettingsPage1,
                 public Ui::SettingsPage2,
                 public Ui::RangePage,
                 public Ui::CardPage,
                 public Ui::ExplanationPage {
  Q_OBJECT

 public:
  TfrmMain(xtool::Dispatch& dispatch, ToolEnvironment env, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The window's size at the default font (a larger font may need more).
  static constexpr QSize kClientSize{1034, 643};
  // The client size the pages, the menu and the status bar need (the pages scroll when the
  // window is smaller, on a small screen).
  QSize neededSize() const;

  QAction* Exit1 = nullptr;
  QAction* About1 = nullptr;
  // File menu: reader profiles. View menu: the log and the line monitor, shown or hidden.
  QAction* SaveProfile1 = nullptr;
  QAction* CompareProfile1 = nullptr;
  QAction* ApplyProfile1 = nullptr;
  QMenu* View1 = nullptr;
  LogDock* dckLog = nullptr;
  MonitorDock* dckMonitor = nullptr;
  QTimer* Timer1 = nullptr;
  QToolButton* btnFindPort = nullptr;  // lists the ports this user can open
  TfrmWait* frmWait = nullptr;
  TAboutBox* AboutBox = nullptr;

  // The language file's texts kept for the handlers.
  QString message(const char* key) const;
  QString contentsText(const char* key) const;
  // A text of the profile items, the log and the monitor (Menu section, English when missing).
  QString menuText(const char* key) const;
  const std::string& languageFile() const { return language_file_; }
  // What values and frames mean, in the window's language.
  const xtool::files::MeaningTexts& meanings() const { return meanings_; }

  void ShowWait();
  void HideWait();
  // True while a device call runs or the wait window is up: the window reports the accessibility
  // state "busy" and drops every press (polls of the card store do not count).
  bool isBusy() const { return busy_; }
  // Shows the wait window for as long as it lives, however the run ends.
  class WaitScope {
   public:
    explicit WaitScope(TfrmMain& w) : w_(w) { w_.ShowWait(); }
    ~WaitScope() { w_.HideWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

   private:
    TfrmMain& w_;
  };
  // The wait window's progress bar, for runs of several steps (count 0 hides it).
  void SetWaitProgress(int done, int count);
  void ApplyModelControls();
  void EnableTrackRangeGroup(int track, bool enabled);
  // Device settings pages: the switch, write mode and retry groups from what the reader says.
  void ApplySwitchAndVersionControls();
  // Transmission range page.
  void LoadTrackFormats();
  void LabelTrackRangeGroup(int track, const QString& code);
  static QString FormatCodeName(const QString& code);
  void ClearRangeFields();
  bool ValidateRangeFields();
  static bool InByteRange(int value) { return value >= 0 && value <= 255; }
  // The format codes of EEPROM addresses 00, 08, 10 and 18; empty until the first load.
  QString FormatCode1, FormatCode2, FormatCode3, FormatCode4;
  // Sets a control's caption (group boxes also take it as their accessible name).
  static void SetCaption(QWidget* control, const QString& text);

 public Q_SLOTS:
  // The handlers run as the buttons' clicks (through guarded) and, some of them, from the
  // information sweep. A reply character that is not a number raises xtool::ConversionError.
  // Communication page.
  void btnPortOpenClick();
  void btnPortCloseClick();
  void btnComSettingClick();
  void cmdSetComFormat_PCClick();
  void btnComGetClick();
  void btnComSetClick();
  void cmdGetComFormatClick();
  void cmdSetComFormatClick();
  void btnVerInfoGetClick();
  void btnGetProtocolChgClick();
  void btnSetProtocolChgClick();
  // Device settings pages.
  void btnCmd_SH_SetClick();
  void btnCm_SH_GetClick();
  void ragCmd_SH_p2Click();
  void btnCmd_SS_SetClick();
  void btnCmd_SS_GetClick();
  void btnCmd_SP_SetClick();
  void btnCmd_SP_GetClick();
  void btnCmd_SM_SetClick();
  void btnCmd_SM_GetClick();
  void btnCmd_SY_SetClick();
  void btnCmd_SY_GetClick();
  void btnCmd_SB_SetClick();
  void btnCmd_SB_GetClick();
  void btnCmd_SL_SetClick();
  void btnCmd_SL_GetClick();
  void btnCmd_SG_SetClick();
  void btnCmd_SG_GetClick();
  void btnCmd_SV_SetClick();
  void btnCmd_SV_GetClick();
  void btnAll_GetClick();
  // Transmission range page.
  void btnCmd_SJ_GetClick();
  void btnCmd_SJ_SetClick();
  // Card operations page.
  void btnModelClick();
  void btnCommand1Click();
  void Timer1Timer();
  void EdtTrk1Change();
  void EdtTrk2Change();
  void EdtTrk3Change();
  void EdtTrk4Change();
  void btnDataClearClick();
  // Explanation tree and menu.
  void TreeView1Change(QTreeWidgetItem* node);
  void Exit1Click();
  void About1Click();
  // Reader profiles.
  void SaveProfile1Click();
  void CompareProfile1Click();
  void ApplyProfile1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void setupForms();
  void placeOnDesktop();
  void keepOnScreen();
  void setPageToolTips();
  void setupAccessibility();
  void connectHandlers();
  void FormCreate();
  void readSettings();
  void readLanguage(const xtool::files::Profile& lang);
  bool loadExplanationTree();
  void fitTreeToTopics();
  static constexpr int kTreeMinimumWidth = 230;
  // At the default font, and as much wider as a larger one; the shipped trees' longest topic
  // needs less, with room for a wider face.
  static constexpr int kTreeMaximumWidth = 360;
  bool loadManual();
  void setInitialSelections();
  void FormClose();
  void showMessageBox(const QString& text);
  // The message box of an input check: logged as one.
  void showInputError(const QString& text);
  void showBox(const QString& text, const QString& mark);
  void setupDocks();
  // The wait window for a profile job, with its progress and Cancel.
  class JobScope {
   public:
    explicit JobScope(TfrmMain& w);
    ~JobScope();
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;
    bool cancelled() const;

   private:
    TfrmMain& w_;
    WaitScope wait_;
  };
  struct ProfileComparison {
    QString path;
    xtool::settings::ReaderProfile profile;
    xtool::settings::Readout before;
    std::vector<xtool::settings::Difference> differences;
  };
  // True with a port open; otherwise says that one must be opened first.
  bool portOpenForProfiles();
  bool portOpen() const { return !open_model_.empty() && open_model_ == d_.CurrentModel; }
  // The profile items work only through an open port: disabled without one, their tool tip
  // saying why.
  void updateProfileItems();
  QString chooseProfileFile(bool save, const QAction* item);
  bool showProfileDialog(ProfileDialog& dialog);
  std::optional<xtool::settings::ReaderProfile> loadProfileFile(const QString& path);
  std::optional<xtool::settings::Readout> readForProfile(const JobScope& job,
                                                         xtool::settings::Scope scope,
                                                         const QAction* item);
  std::optional<ProfileComparison> compareWithFile(const QAction* item);
  QStringList differenceRow(const xtool::settings::Difference& d) const;
  QString differenceSummary(const ProfileComparison& c) const;
  void showApplyOutcome(const ProfileComparison& c,
                        const std::vector<xtool::settings::Difference>& order,
                        const xtool::settings::ApplyOutcome& o, const QStringList& failures);
  void followReaderLine(const xtool::settings::ReaderProfile& profile,
                        const xtool::settings::ApplyOutcome& o);
  // Runs a handler as a button does: an error it raises is shown in the standard error box.
  void guarded(void (TfrmMain::*handler)());
  void connectPageHandlers();
  // Runs `handler` on the button's click, unless the window is busy (the press is dropped).
  void connectPress(QAbstractButton* button, std::function<void()> handler);
  void updateBusyState();
  void setWaitingControlsEnabled(bool enabled);
  // A setting that is one radio group, sent as its item position through `call`.
  using SingleValueCall = int32_t (xtool::Dispatch::*)(const char*, char*);
  void setRadioSetting(TRadioGroup* group, const char* input_error, const char* message_key,
                       SingleValueCall call);
  void getRadioSetting(TRadioGroup* group, const char* message_key, SingleValueCall call);
  // The range page's start and end edits, tracks 1 to 4.
  struct RangeEdits {
    std::array<QLineEdit*, 4> start, end;
  };
  RangeEdits rangeEdits() const;
  // The power on/off query into its group; returns the library's result.
  int32_t readPowerOnOff();
  void setStatus(const QString& text);
  // The status line of a reader-side Get or Set, worded with a [Messages] text.
  xtool::SettingStatus statusOf(const char* message_key);
  void clearStatus();
  QWidget* control(const QString& name) const;

  xtool::Dispatch& d_;
  ToolEnvironment env_;
  std::string language_file_;
  xtool::files::MeaningTexts meanings_ = xtool::files::MeaningTexts::english();  // the language's
  std::map<std::string, QString> messages_;
  std::map<std::string, QString> contents_;
  std::map<std::string, QString> menu_texts_;
  QFile manual_;
  int wait_depth_ = 0;      // ShowWait calls not yet matched by HideWait
  bool busy_ = false;       // as last told to assistive technology
  bool placed_ = false;     // kept on the screen once its frame is known
  std::string open_model_;  // the library the user's port is open through; empty: none
};
