#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console_report.h"
#include "sleep_inhibitor.h"
#include "tool_check.h"

namespace zandrel {

// What the program takes from where it runs.
struct CommandEnvironment {
  std::string appDir;  // the folder of the tools, ending in the delimiter
  ToolSignatures signatures;
  ReportStream out;
  ReportStream err;
  int defaultJobs = 1;
  std::function<bool()> stopRequested;
  // A stream the report writes to has been closed by its reader (a pipe into "head -1").
  std::function<bool()> outputClosed = [] { return false; };
  // Ctrl-Z: the running tools are to be paused before `stopUntilContinued` stops the program
  // until `fg` continues it.
  std::function<bool()> pauseRequested = [] { return false; };
  std::function<void()> stopUntilContinued = [] {};
  // Keeps the computer awake while files are converted; none: it may sleep.
  SleepInhibitor* sleepInhibitor = nullptr;
};

// zandrel-convert: converts the files and folders that the arguments (the program's name left
// out) name, and returns the exit status: 0 when every file was converted, 1 when any failed or
// was converted only partly, 2 for a usage error, 130 when stopped. The report goes to the
// standard output, or with --json to the standard error while the JSON lines take the standard
// output. A report stream that its reader closes stops the files as a stop request does; the
// status is then 130, or 1 when no file was running. While files run the computer stays awake;
// at the end a report on a terminal rings its bell.
int RunConvertCommand(const std::vector<std::string>& arguments, const CommandEnvironment& env);

}  // namespace zandrel
