#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "unique_handle.h"

namespace zandrel::win32 {

// What a child gets as its standard input, output and error; nullptr for none. Each handle must
// be inheritable; the child inherits these and no other handle.
struct StandardHandles {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  HANDLE error = nullptr;
};

// A freshly started child, running.
struct StartedChild {
  UniqueHandle process;
  // A job of its own that ends it, and whatever it starts, when the job's last handle closes.
  // Empty when the system refused to put it in a job (a Windows older than 8 running this
  // process inside a job of its own); then only the child itself can be ended.
  UniqueHandle job;
};

enum class ChildWindow { kHidden, kInherited };

// Starts the command line, whose first piece is the program as the system reads it, in this
// program's environment with the variables ("NAME=value") put in. The child starts suspended and
// runs once it is in its job, so that nothing it starts can escape the job. Nothing when it
// cannot be started.
std::optional<StartedChild> StartChildProcess(std::wstring command_line,
                                              const StandardHandles& handles, ChildWindow window,
                                              const std::vector<std::wstring>& variables = {});

}  // namespace zandrel::win32
