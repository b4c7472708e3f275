// A program folder of the tool's own (data files, settings file) and a window over it, bound to
// the real device libraries or to the recording stand-ins.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dispatch.h"
#include "library_binding.h"
#include "profile_dialog.h"
#include "tfrm_main.h"
#include "window_runner.h"

namespace tooltest {

namespace fs = std::filesystem;

inline const char* kDataFiles[] = {
    "English.nlf",           "Japanese.nlf",        "ExplanationXERV3_E.txt",
    "ExplanationXERV_J.txt", "ContentsXERV3_E.txt", "ContentsXERV_J.txt",
    "EnglishMeanings.nlf",   "JapaneseMeanings.nlf"};

class ProgramFolder {
 public:
  ProgramFolder() {
    char tmpl[] = "/tmp/xervtool-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* f : kDataFiles) fs::copy_file(fs::path(TOOL_DATA_DIR) / f, dir_ / f);
  }
  ~ProgramFolder() { fs::remove_all(dir_); }
  const fs::path& path() const { return dir_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void remove(const std::string& name) const { fs::remove(dir_ / name); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  ToolEnvironment environment(QStringList* messages) const {
    ToolEnvironment env;
    env.settings_dirs = {dir_.string()};
    env.data_dirs = {dir_.string()};
    env.manual_dirs = {dir_.string()};
    env.message = [messages](const QString& text) {
      if (messages) messages->append(text);
    };
    return env;
  }

 private:
  fs::path dir_;
};

enum class Libs { Real, Fakes };

// A profile job's dialog as the window showed it.
struct DialogSeen {
  QString title;
  QString summary;
  QList<QStringList> rows;
  bool asks = false;  // Apply and Cancel, not OK alone
};

// The window with everything it needs, in the order it needs it.
struct Tool {
  xtool::Libraries libs;
  WindowRunner runner;
  std::unique_ptr<xtool::Dispatch> dispatch;
  QStringList messages;
  // Each change of the busy state the window announced, as its accessible interface then told it.
  std::vector<bool> busy_states;
  // The answer to the next file dialogs (empty: left), the dialogs shown and the answer to
  // those that ask.
  QString next_file;
  int files_asked = 0;
  std::vector<DialogSeen> dialogs;
  bool accept_dialogs = true;
  std::function<void(ProfileDialog&)> on_dialog;  // sees each dialog first
  std::unique_ptr<TfrmMain> window;

  Tool(const ProgramFolder& folder, Libs which = Libs::Real) {
    const std::vector<std::string> dirs =
        which == Libs::Real ? std::vector<std::string>{XERV3_DIR, XERV1_DIR}
                            : std::vector<std::string>{std::string(FAKE_LIBRARIES) + "/both"};
    const auto bound = xtool::bind_libraries(dirs, libs);
    EXPECT_TRUE(bound.ok) << bound.error;
    dispatch = std::make_unique<xtool::Dispatch>(libs, runner);
    ToolEnvironment env = folder.environment(&messages);
    env.accessibility_event = [this](QAccessibleEvent& event) {
      if (event.type() != QAccessible::StateChanged) return;
      if (static_cast<QAccessibleStateChangeEvent&>(event).changedStates().busy) {
        busy_states.push_back(event.accessibleInterface()->state().busy);
      }
    };
    env.choose_file = [this](bool, const QString&, const QString&) {
      ++files_asked;
      return next_file;
    };
    env.show_dialog = [this](ProfileDialog& d) {
      if (on_dialog) on_dialog(d);
      dialogs.push_back(
          DialogSeen{d.windowTitle(), d.summary(), d.rows(),
                     d.findChild<QPushButton*>(QStringLiteral("btnApply")) != nullptr});
      return accept_dialogs;
    };
    window = std::make_unique<TfrmMain>(*dispatch, env);
    window->show();
    QCoreApplication::processEvents();
  }
  TfrmMain& w() { return *window; }
  QString status() const { return window->StatusBar1->currentMessage(); }
};

}  // namespace tooltest
