/*
 * Writes bytes to the file named by the choose callback and sends any failure to the report
 * callback.
 */
#include "saving_dock.h"

#include <QSaveFile>

void SavingDock::saveBytes(const QByteArray& bytes) {
  const QString path = choose_ ? choose_() : QString();
  if (path.isEmpty()) return;
  QSaveFile file(path);
  // The first failing step skips the rest; an uncommitted QSaveFile leaves the target untouched.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
    if (report_) report_(path + QStringLiteral(": ") + file.errorString());
  }
}
