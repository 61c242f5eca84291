/*
 * The base takes addresses of members that are constructed after it, so its constructor must not
 * call through them.
 */
#include "desktop_signals.h"

namespace zandrel {

DesktopSignals::DesktopSignals(QWidget& window, JobObserver& windowObserver)
    : JobObserverList({&stayAwake_, &taskbar_, &doneNotice_, &windowObserver}),
      inhibitor_(SystemSleepInhibitor()),
      stayAwake_(*inhibitor_),
      taskbar_(launcher_),
      notifier_(window),
      doneNotice_(notifier_) {}

}  // namespace zandrel
