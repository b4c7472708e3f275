// The window as assistive technology drives and reads it, offscreen: a control's "press" action
// and the main window's busy state.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

namespace tooltest {

// Presses the control as a screen reader does. A button's click then follows from a timer,
// 100 ms later.
inline void press(QWidget* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

inline bool accessible_busy(QWidget* window) {
  return QAccessible::queryAccessibleInterface(window)->state().busy;
}

}  // namespace tooltest
