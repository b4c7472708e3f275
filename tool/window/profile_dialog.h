// The dialog of the profile jobs: a line of text over a table of settings (the setting, the
// reader's value, the file's value, the meaning of the file's value in words, and after an apply
// the outcome of each), with OK, or Apply and Cancel when it asks before a change.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QTableWidget;

class ProfileDialog final : public QDialog {
  Q_OBJECT

 public:
  enum class Buttons { Ok, ApplyCancel };
  ProfileDialog(const std::function<QString(const char*)>& text, const QString& title,
                const QString& summary, bool outcome_column, Buttons buttons, QWidget* parent);

  void addRow(const QStringList& cells);
  // The table's rows, each as its cells (for tests).
  QList<QStringList> rows() const;
  QString summary() const;

  QLabel* lblSummary = nullptr;
  QTableWidget* tblSettings = nullptr;
  QDialogButtonBox* buttonBox = nullptr;
};
