// A panel below the pages whose text can be saved into a file: the file is asked for through the
// window's file dialog (or the tests' seam) and written in one go, so that a failed save never
// leaves half a file; why a save failed is shown in the window's message box.
#pragma once

#include <QDockWidget>
#include <functional>

class SavingDock : public QDockWidget {
  Q_OBJECT

 public:
  using QDockWidget::QDockWidget;

  // Asks where to save; an empty answer leaves the save.
  using ChooseFile = std::function<QString()>;
  void setChooseFile(ChooseFile choose) { choose_ = std::move(choose); }
  // Says why a save failed.
  void setReport(std::function<void(const QString&)> report) { report_ = std::move(report); }

 protected:
  // Asks for the file and writes `bytes` into it.
  void saveBytes(const QByteArray& bytes);

 private:
  ChooseFile choose_;
  std::function<void(const QString&)> report_;
};
