#pragma once

#include <QWidget>
#include <memory>

#include "desktop_notifier.h"
#include "done_notice.h"
#include "job_observer_list.h"
#include "launcher_entry.h"
#include "sleep_inhibitor.h"
#include "stay_awake.h"
#include "taskbar_progress.h"

namespace zandrel {

// What the desktop shows of the window's jobs beside the window: the computer kept awake, the
// progress on the program's launcher, a notification when done while the window is elsewhere.
// It tells them each event first, then the window.
class DesktopSignals : public JobObserverList {
 public:
  DesktopSignals(QWidget& window, JobObserver& windowObserver);

 private:
  std::unique_ptr<SleepInhibitor> inhibitor_;
  StayAwake stayAwake_;
  LauncherEntry launcher_;
  TaskbarProgress taskbar_;
  DesktopNotifier notifier_;
  DoneNotice doneNotice_;
};

}  // namespace zandrel
