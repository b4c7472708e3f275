/*
 * Builds a dialog with a summary label over a read-only, row-selecting table whose columns are
 * four headings, plus an outcome column when asked, and a button box with OK or with Apply and
 * Cancel. Rows go in one at a time through addRow, and rows() and summary() read back what the
 * dialog shows.
 */
#include "profile_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ProfileDialog::ProfileDialog(const std::function<QString(const char*)>& text, const QString& title,
                             const QString& summary, bool outcome_column, Buttons buttons,
                             QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("dlgProfile"));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  lblSummary = new QLabel(summary, this);
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  lblSummary->setWordWrap(true);
  layout->addWidget(lblSummary);

  QStringList headings{text("Profile.Setting"), text("Profile.Reader"), text("Profile.File"),
                       text("Profile.Meaning")};
  if (outcome_column) headings << text("Profile.Outcome");
  // The column count comes from the headings, so it is five with the outcome column and four
  // without.
  tblSettings = new QTableWidget(0, static_cast<int>(headings.size()), this);
  tblSettings->setObjectName(QStringLiteral("tblSettings"));
  tblSettings->setHorizontalHeaderLabels(headings);
  tblSettings->verticalHeader()->hide();
  tblSettings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblSettings->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblSettings->setWordWrap(false);
  tblSettings->horizontalHeader()->setStretchLastSection(true);
  tblSettings->setAccessibleName(title);
  layout->addWidget(tblSettings);

  buttonBox = new QDialogButtonBox(this);
  // Apply takes the accept role and Cancel the reject role, so exec() returns Accepted only for
  // Apply.
  if (buttons == Buttons::ApplyCancel) {
    QPushButton* apply =
        buttonBox->addButton(text("Profile.ApplyButton"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    buttonBox->addButton(text("Profile.Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
  } else {
    buttonBox->addButton(QDialogButtonBox::Ok);
  }
  connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttonBox);
  resize(860, 420);
}

void ProfileDialog::addRow(const QStringList& cells) {
  const int row = tblSettings->rowCount();
  tblSettings->insertRow(row);
  // Cells beyond the column count are dropped, and a shorter list leaves the last cells without
  // items.
  for (int c = 0; c < cells.size() && c < tblSettings->columnCount(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    item->setToolTip(cells[c]);
    tblSettings->setItem(row, c, item);
  }
  // Resized after each row, so the widest cell so far sets each column's width.
  tblSettings->resizeColumnsToContents();
}

QList<QStringList> ProfileDialog::rows() const {
  QList<QStringList> out;
  for (int r = 0; r < tblSettings->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < tblSettings->columnCount(); ++c) {
      const QTableWidgetItem* item = tblSettings->item(r, c);
      // A cell without an item reads back as an empty string.
      cells << (item ? item->text() : QString());
    }
    out << cells;
  }
  return out;
}

QString ProfileDialog::summary() const {
  return lblSummary->text();
}
