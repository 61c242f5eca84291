#pragma once

#include "taskbar_progress.h"

namespace zandrel {

// The desktop entry the launcher entry speaks for: the file app/zandrel.desktop is installed as.
inline constexpr const char* kLauncherAppUri = "application://zandrel.desktop";
// The program's own object path, which the launcher's signal comes from.
inline constexpr const char* kLauncherEntryPath = "/zandrel/LauncherEntry";

// The progress that docks and task managers draw on the program's launcher: the launcher-entry
// signal on the session bus. It has no paused or error looks; where no bus runs, nothing shows.
class LauncherEntry : public TaskbarDisplay {
 public:
  void Show(TaskbarState state, int percent) override;
};

}  // namespace zandrel
