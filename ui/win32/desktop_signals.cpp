/*
 * Wires the desktop's observers to one window; the base list takes their addresses before the
 * members themselves are constructed.
 */
#include "desktop_signals.h"

namespace zandrel {

DesktopSignals::DesktopSignals(HWND window, JobObserver& windowObserver)
    : JobObserverList({&stayAwake_, &taskbar_, &doneNotice_, &windowObserver}),
      inhibitor_(SystemSleepInhibitor()),
      stayAwake_(*inhibitor_),
      button_(window, SystemTaskbarList()),
      taskbar_(button_),
      notifier_(window),
      doneNotice_(notifier_) {}

}  // namespace zandrel
