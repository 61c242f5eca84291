#pragma once

#include <windows.h>
// after windows.h
#include <shobjidl.h>

#include "taskbar_progress.h"

namespace zandrel {

// The taskbar's list of buttons (Windows 7 and later); nullptr where the system has none.
ITaskbarList3* SystemTaskbarList();

// The progress on the window's taskbar button, through ITaskbarList3: the value, with the
// normal, paused or error look.
class TaskbarButton : public TaskbarDisplay {
 public:
  // Takes over the list, which may be nullptr: then the button shows nothing.
  TaskbarButton(HWND window, ITaskbarList3* list);
  ~TaskbarButton() override;
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  void Show(TaskbarState state, int percent) override;

 private:
  HWND window_;
  ITaskbarList3* list_;
};

}  // namespace zandrel
