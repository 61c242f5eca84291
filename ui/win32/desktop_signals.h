#pragma once

#include <windows.h>

#include <memory>

#include "done_notice.h"
#include "job_observer_list.h"
#include "sleep_inhibitor.h"
#include "stay_awake.h"
#include "taskbar_button.h"
#include "taskbar_progress.h"
#include "window_notifier.h"

namespace zandrel {

// What the system shows of the window's jobs beside the window: the computer kept awake, the
// progress on the taskbar button, a flash and a balloon when done while the window is elsewhere.
// It tells them each event first, then the window.
class DesktopSignals : public JobObserverList {
 public:
  DesktopSignals(HWND window, JobObserver& windowObserver);

 private:
  std::unique_ptr<SleepInhibitor> inhibitor_;
  StayAwake stayAwake_;
  TaskbarButton button_;
  TaskbarProgress taskbar_;
  WindowNotifier notifier_;
  DoneNotice doneNotice_;
};

}  // namespace zandrel
