// Where the tool finds its files, and the seams through which it shows message boxes (tests see
// the texts there instead of a box waiting for a click) and tells assistive technology of its own
// state changes (tests see each event, which offscreen reaches no assistive technology).
#pragma once

#include <QAccessibleEvent>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class ProfileDialog;

struct ToolEnvironment {
  std::vector<std::string> settings_dirs;  // xervtool.ini: the program's folder, then the user's
                                           // and the system's configuration folders
  std::vector<std::string> data_dirs;      // language files and trees: the program's folder,
                                           // then the installed data folder
  std::vector<std::string> manual_dirs;    // the manual: as data_dirs, then the current directory
  // Shows one message with an OK button; empty: a QMessageBox.
  std::function<void(const QString&)> message;
  // Asks for a file to open (save false) or to write (save true); empty: a QFileDialog. An empty
  // answer leaves the job.
  std::function<QString(bool save, const QString& title, const QString& filter)> choose_file;
  // Shows a profile job's dialog and answers whether it was accepted; empty: its exec().
  std::function<bool(ProfileDialog&)> show_dialog;
  // Sees each accessibility event the main window sends of itself, before Qt hands it on.
  std::function<void(QAccessibleEvent&)> accessibility_event;
};

ToolEnvironment default_environment(const std::string& program_dir);
