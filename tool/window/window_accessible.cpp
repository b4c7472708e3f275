/*
 * Registers an accessibility factory that answers for TfrmMain objects alone; other classes get
 * nullptr, so Qt's own interfaces still serve them.
 */
#include "window_accessible.h"

#include <QAccessibleWidget>

#include "tfrm_main.h"

namespace {

class MainWindowAccessible final : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(TfrmMain* window)
      : QAccessibleWidget(window, QAccessible::Window) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.busy = static_cast<const TfrmMain*>(widget())->isBusy();
    return s;
  }
};

QAccessibleInterface* main_window_factory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(TfrmMain::staticMetaObject.className())) return nullptr;
  auto* window = qobject_cast<TfrmMain*>(object);
  return window ? new MainWindowAccessible(window) : nullptr;
}

}  // namespace

void installMainWindowAccessible() {
  // The function-local static runs the installation only on the first call, so repeated calls
  // never add a second factory.
  static const bool installed = [] {
    QAccessible::installFactory(main_window_factory);
    return true;
  }();
  (void)installed;
}
